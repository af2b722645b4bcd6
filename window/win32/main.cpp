/*
 * Creates the form and runs it, and fails when creation fails.
 */
#include "window/win32/myform.h"

#include <cstdlib>

int main()
{
    Velmora::MyForm form;
    if (!form.IsCreated()) {
        return EXIT_FAILURE;
    }
    form.ShowDialog();
    return 0;
}
