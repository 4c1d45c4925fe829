// Returns the constant 1; it reads and changes no state.
int ztDummy() { return 1; }
