// The end of a chain of DLLs: needs nothing but the system.
__declspec(dllexport) int dep_leaf(void) {
    return 1;
}
