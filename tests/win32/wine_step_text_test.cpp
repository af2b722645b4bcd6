// The Win32 shell reads step texts as the Qt shell does, in the same locale:
//   wine_step_text_test LOADER STEP_TEXTS_EXE LOCALE
// runs the Windows build's step-text listing under Wine in LOCALE (en_US.UTF-8
// or de_DE.UTF-8; Wine takes the user's locale from it), checks the
// separators Windows reports, and compares each text's result with the
// table. Exits 77 (skipped) when the machine cannot run the loader at all.

#include "tests/design/steptext_cases.h"
#include "tests/win32/wine.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4 || (args[3] != "en_US.UTF-8" && args[3] != "de_DE.UTF-8")) {
        std::cerr << "usage: wine_step_text_test LOADER STEP_TEXTS_EXE en_US.UTF-8|de_DE.UTF-8\n";
        return 2;
    }
    if (const auto reason = Velmora::Testing::LoaderCannotRunHere(args[1])) {
        std::cout << "SKIPPED: " << reason->toStdString() << '\n';
        return 77;
    }
    const bool commaDecimal = args[3] == "de_DE.UTF-8";

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LANG", args[3]);
    environment.insert("LC_ALL", args[3]);
    const Velmora::Testing::WineRun windows
        = Velmora::Testing::RunUnderWine(args[1], args[2], { commaDecimal ? "comma" : "point" }, environment);
    if (!windows.completed) {
        std::cout << "FAILED  the Windows build's step texts did not complete: " << windows.failure << '\n';
        return 1;
    }
    const std::vector<std::string> actual = Velmora::Testing::OutputLines(windows.output);

    std::vector<std::string> expected{ commaDecimal ? "decimal [,] group [.]" : "decimal [.] group [,]" };
    for (const Velmora::Testing::StepTextCase& row : Velmora::Testing::StepTextCases(commaDecimal)) {
        expected.push_back(std::string(row.name) + ": "
            + Velmora::Testing::StepTextResult({ row.taken ? std::optional(row.value) : std::nullopt, row.problem }));
    }

    int failures = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string got = i < actual.size() ? actual[i] : std::string("(missing)");
        if (got != expected[i]) {
            ++failures;
            std::cout << "FAILED  expected: " << expected[i] << "\n        Windows:  " << got << '\n';
        } else {
            std::cout << "ok      " << got << '\n';
        }
    }
    if (actual.size() > expected.size()) {
        std::cout << "FAILED  " << actual.size() - expected.size() << " more lines from Windows than expected\n";
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
