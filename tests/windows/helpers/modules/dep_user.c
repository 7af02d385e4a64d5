// The DLL a program loads, as it loads vantrel-certificate.dll: it needs dep_middle.dll, which
// needs dep_leaf.dll.
int dep_middle(void);

__declspec(dllexport) int dep_user(void) {
    return dep_middle() + 1;
}
