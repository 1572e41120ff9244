#include "skin/Fonts.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>

namespace skin {

int FontPixelSize(int tenthsOfPoint) {
    // 96 pixels an inch, 72 points an inch, ten tenths a point; rounded half
    // up for positive sizes.
    const int64_t tenths = tenthsOfPoint;
    const int64_t pixels = (tenths * 96 + 360) / 720;
    return static_cast<int>(std::clamp<int64_t>(pixels, kMinFontPixels, kMaxFontPixels));
}

QString HostFamily(const QString& windowsFamily) {
    const QString f = windowsFamily.trimmed();
    const auto is = [&f](const char* name) {
        return f.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("Arial") || is("MS Sans Serif") || is("Helvetica") || is("MS Shell Dlg") ||
        is("Microsoft Sans Serif"))
        return QStringLiteral("Liberation Sans");
    if (is("Times New Roman") || is("Times") || is("MS Serif"))
        return QStringLiteral("Liberation Serif");
    if (is("Courier New") || is("Courier"))
        return QStringLiteral("Liberation Mono");
    return f;
}

QFont MakeSkinFont(const std::string& face, int tenthsOfPoint) {
    QStringList words = ToDisplayText(face).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool bold = false;
    bool italic = false;
    // Style words are taken from the end, so "Arial Bold Italic" and
    // "Arial Italic Bold" both work while a family that merely contains such
    // a word in the middle keeps it.
    while (words.size() > 1) {
        const QString& last = words.back();
        if (last.compare(QLatin1String("Bold"), Qt::CaseInsensitive) == 0) {
            bold = true;
        } else if (last.compare(QLatin1String("Italic"), Qt::CaseInsensitive) == 0) {
            italic = true;
        } else {
            break;
        }
        words.removeLast();
    }
    QString family = HostFamily(words.join(QLatin1Char(' ')));
    if (family.isEmpty())
        family = QStringLiteral("Liberation Sans");

    QFont font(family);
    font.setPixelSize(FontPixelSize(tenthsOfPoint));
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

QFont MakeSkinFont(const SkinFont& font) {
    return MakeSkinFont(font.face, font.size);
}

QColor FontColour(const SkinFont& font) {
    return ToQColor(AssembleColour(font.red, font.green, font.blue));
}

QString ToDisplayText(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace skin
