// A DLL that needs dep_leaf.dll to load.
int dep_leaf(void);

__declspec(dllexport) int dep_middle(void) {
    return dep_leaf() + 1;
}
