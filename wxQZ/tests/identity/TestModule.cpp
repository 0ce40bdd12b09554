// A module that carries nothing but its linked data; the test program calls this
// function so the module stays among its dependencies.
extern "C" __attribute__((visibility("default"))) int WXQZ_TEST_MODULE()
{
    return 1;
}
