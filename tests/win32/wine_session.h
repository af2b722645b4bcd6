#pragma once

#include "tests/win32/wine.h"

#include <QApplication>
#include <QTest>

#include <iostream>

namespace Velmora::Testing {

// The whole of a session test of the Windows program under Wine, `Test`
// being its Qt Test object: 77 (skipped, saying why) where the loader that
// VELMORA_WINE names cannot run on this machine at all, otherwise what Qt
// Test makes of it.
template <typename Test> int RunWineSessionTest(int argc, char** argv)
{
    const QApplication app(argc, argv);
    if (const auto reason = LoaderCannotRunHere(qEnvironmentVariable("VELMORA_WINE"))) {
        std::cout << "SKIPPED: " << reason->toStdString() << '\n';
        return 77;
    }
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace Velmora::Testing
