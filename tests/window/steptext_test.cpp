/*
 * Tests the Qt shell's reading of step texts under whatever locale the environment sets.
 * parse_data picks its locale-dependent rows by whether the system decimal point is a comma. parse
 * reads each text with the user's conventions and checks whether it is taken and, if so, its
 * value. The last two slots check that those conventions and the note's example follow
 * QLocale::system().
 */
#include "window/qt/steptext.h"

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
        // In a decimal-comma locale "0,5" is 0.5; otherwise a comma groups digits, so "1,500.5" is
        // 1500.5.
        const bool commaDecimal = QLocale::system().decimalPoint() == QStringLiteral(",");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("value");

        QTest::newRow("default") << "0.01" << true << 0.01;
        QTest::newRow("blanks around") << "  0.5 \t" << true << 0.5;
        QTest::newRow("negative") << "-0.25" << true << -0.25;
        QTest::newRow("exponent") << "1e-3" << true << 0.001;
        QTest::newRow("integer") << "2" << true << 2.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("word") << "fast" << false << 0.0;
        QTest::newRow("nan") << "NaN" << false << 0.0;
        QTest::newRow("infinity") << "-inf" << false << 0.0;
        QTest::newRow("overflow") << "1e400" << false << 0.0;
        if (commaDecimal) {
            QTest::newRow("user decimal comma") << "0,5" << true << 0.5;
            QTest::newRow("comma is no group separator") << "1,500" << true << 1.5;
            // Full stops group digits here, so "0.0.1" is the digits 001, that is 1.0; with a
            // full-stop decimal it has two points and is not taken.
            QTest::newRow("full stops group the digits") << "0.0.1" << true << 1.0;
        } else {
            QTest::newRow("two points") << "0.0.1" << false << 0.0;
            QTest::newRow("user group separator") << "1,500.5" << true << 1500.5;
        }
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(double, value);
        const std::optional<double> parsed
            = Velmora::ReadStepText(text.toStdString(), Velmora::UserNumberConventions());
        QCOMPARE(parsed.has_value(), taken);
        // A text that is not taken leaves parsed empty, so its value column is never compared.
        if (taken) {
            QCOMPARE(*parsed, value);
        }
    }

    void separatorsAreTheLocales()
    {
        const Velmora::NumberConventions user = Velmora::UserNumberConventions();
        QCOMPARE(QString::fromStdString(user.decimalSeparator), QLocale::system().decimalPoint());
        QCOMPARE(QString::fromStdString(user.groupSeparator), QLocale::system().groupSeparator());
        // Equal separators would leave a text such as "1,500" with two readings.
        QVERIFY(user.decimalSeparator != user.groupSeparator);
    }

    void problemShowsAnExampleInTheUsersNotation()
    {
        const QString note = QString::fromStdString(Velmora::StepTextNote(Velmora::UserNumberConventions()));
        // QLocale::toString(0.01) gives "0,01" in German, so the note must write its example with
        // the user's separator.
        QVERIFY2(note.contains(QLocale::system().toString(0.01)), qPrintable(note));
    }
};

QTEST_GUILESS_MAIN(StepTextTest)
#include "steptext_test.moc"
