/*
 * Checks the Qt shell's reading of step text against the shared design cases, under the separators
 * of the system locale. parse_data picks the set of cases by whether the decimal point is a comma,
 * and parse reads each row's text with the user's conventions, comparing either the value taken or
 * the problem reported. The other two slots check that those conventions are the locale's own
 * separators, and that a problem's note shows its example the locale's way.
 */
#include "window/qt/steptext.h"

#include "tests/design/steptext_cases.h"

#include "window/design/steptext.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <optional>

// Runs under the locale the environment names: the Qt shell reads the
// user's separators from it, and the cases that depend on them follow it.
class StepTextTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        // The cases come in two sets, and this picks the one whose expectations match the
        // separators UserNumberConventions hands to parse.
        const bool commaDecimal = QLocale::system().decimalPoint() == QStringLiteral(",");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("problem");

        for (const Velmora::Testing::StepTextCase& row : Velmora::Testing::StepTextCases(commaDecimal)) {
            // The problem travels as an int column and is compared as an int in parse.
            QTest::newRow(row.name) << QString::fromStdString(row.text) << row.taken << row.value
                                    << static_cast<int>(row.problem);
        }
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(double, value);
        QFETCH(int, problem);
        const Velmora::NumberConventions user = Velmora::UserNumberConventions();
        const Velmora::StepTextReading reading = Velmora::ReadStepText(text.toStdString(), user);
        // A step comes back exactly when the row says the text is taken; otherwise the value
        // column is ignored and only the reason for refusing is checked.
        QCOMPARE(reading.step.has_value(), taken);
        if (taken) {
            QCOMPARE(*reading.step, value);
        } else {
            QCOMPARE(static_cast<int>(reading.problem), problem);
        }
    }

    void separatorsAreTheLocales()
    {
        const Velmora::NumberConventions user = Velmora::UserNumberConventions();
        QCOMPARE(QString::fromStdString(user.decimalSeparator), QLocale::system().decimalPoint());
        QCOMPARE(QString::fromStdString(user.groupSeparator), QLocale::system().groupSeparator());
        // Equal separators would leave a text like 1,500 readable either way.
        QVERIFY(user.decimalSeparator != user.groupSeparator);
    }

    void problemShowsAnExampleInTheUsersNotation()
    {
        const QString note = QString::fromStdString(
            Velmora::StepTextNote(Velmora::StepTextProblem::NotANumber, Velmora::UserNumberConventions()));
        // Under a comma-decimal locale the note must contain "0,01", under a point-decimal one
        // "0.01".
        QVERIFY2(note.contains(QLocale::system().toString(0.01)), qPrintable(note));
    }
};

QTEST_GUILESS_MAIN(StepTextTest)
#include "steptext_test.moc"
