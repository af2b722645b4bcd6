#include "window/qt/steptext.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <optional>

// Runs under the locale the environment names; the cases that depend on the
// decimal separator follow it.
class StepTextTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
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
        QTest::newRow("two points") << "0.0.1" << false << 0.0;
        if (commaDecimal) {
            QTest::newRow("user decimal comma") << "0,5" << true << 0.5;
            QTest::newRow("comma is no group separator") << "1,500" << true << 1.5;
        } else {
            QTest::newRow("user group separator") << "1,500.5" << true << 1500.5;
        }
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(double, value);
        const std::optional<double> parsed = Velmora::ParseStepText(text);
        QCOMPARE(parsed.has_value(), taken);
        if (taken) {
            QCOMPARE(*parsed, value);
        }
    }

    void problemShowsAnExampleInTheUsersNotation()
    {
        QVERIFY(Velmora::StepTextProblem().contains(QLocale::system().toString(0.01)));
    }
};

QTEST_GUILESS_MAIN(StepTextTest)
#include "steptext_test.moc"
