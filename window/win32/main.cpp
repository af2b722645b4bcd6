#include "window/win32/myform.h"

int main()
{
    Velmora::MyForm form;
    form.ShowDialog();
    return 0;
}
