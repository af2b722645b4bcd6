// Reads the shared table of step texts with the separators the user's
// Windows locale reports, one line each:
//   step_texts.exe point|comma
// prints the decimal and group separators, then each case's name and result.
// The Linux build runs this under Wine in a chosen locale and compares.

#include "tests/design/steptext_cases.h"
#include "window/win32/steptext.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: step_texts point|comma\n";
        return 2;
    }
    // Plain line ends, as the Linux build writes them.
    _setmode(_fileno(stdout), _O_BINARY);
    const Velmora::NumberConventions user = Velmora::UserNumberConventions();
    std::cout << "decimal [" << user.decimalSeparator << "] group [" << user.groupSeparator << "]\n";
    for (const Velmora::Testing::StepTextCase& row :
        Velmora::Testing::StepTextCases(std::string_view(argv[1]) == "comma")) {
        std::cout << row.name << ": "
                  << Velmora::Testing::StepTextResult(Velmora::ReadStepText(row.text, user))
                  << '\n';
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
