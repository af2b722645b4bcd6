// Prints the core's frame listing and the step reader's answers for the
// shared table of step texts, with a full stop and with a decimal comma.
// Built natively and as WebAssembly for Node: the two outputs must be equal.

#include "tests/design/steptext_cases.h"
#include "tests/win32/frame_listing.h"
#include "window/design/steptext.h"

#include <iostream>

int main()
{
    Velmora::Testing::WriteFrameListing(std::cout);
    for (const bool commaDecimal : { false, true }) {
        const Velmora::NumberConventions user
            = commaDecimal ? Velmora::NumberConventions{ ",", "." } : Velmora::NumberConventions{ ".", "," };
        for (const Velmora::Testing::StepTextCase& row : Velmora::Testing::StepTextCases(commaDecimal)) {
            std::cout << "step text " << (commaDecimal ? "comma" : "point") << ' ' << row.name << ": "
                      << Velmora::Testing::StepTextResult(Velmora::ReadStepText(row.text, user))
                      << '\n';
        }
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
