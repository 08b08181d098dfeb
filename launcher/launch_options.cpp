// launcher launch options: the command-line scan.
#include "launcher/launch_options.h"

#include <QList>

namespace zrv::launcher {

namespace {

bool inSizeRange(double side)
{
    return side >= MIN_SIZE_SIDE && side <= MAX_SIZE_SIDE;
}

// The numbers of a "--size" value: pieces between lower-case x's, empty
// pieces and pieces that are not numbers dropped.
QList<double> sizeNumbers(const QString& value)
{
    QList<double> numbers;
    for (const QString& piece : value.split(QLatin1Char('x'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double number = piece.toDouble(&ok);
        if (ok)
            numbers.append(number);
    }
    return numbers;
}

} // namespace

LaunchOptions parseLaunchOptions(const QStringList& arguments)
{
    LaunchOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const QString value = i + 1 < arguments.size() ? arguments[i + 1] : QString();
        if (argument == QStringLiteral("--window")) {
            options.gameWindow = true;
        } else if (argument == QStringLiteral("--title")) {
            if (!value.isEmpty())
                options.title = value;
        } else if (argument == QStringLiteral("--size")) {
            const QList<double> numbers = sizeNumbers(value);
            if (numbers.size() == 2 && inSizeRange(numbers[0]) && inSizeRange(numbers[1])) {
                options.width = numbers[0];
                options.height = numbers[1];
            }
        }
    }
    return options;
}

} // namespace zrv::launcher
