// Entry point for the layer link checks: the program is never run, only
// linked, so that every object of one layer must find what it calls in that
// layer and the layers before it.
int main() { return 0; }
