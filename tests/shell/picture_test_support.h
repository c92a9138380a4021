// Small helpers of the shell and picture tests: files in a temporary folder, PDF page contents, BMP
// fixtures.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace tarnwick::test {

struct TempFolder {
    TempFolder() { EXPECT_TRUE(dir.isValid()); }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Every content stream of a PDF, inflated, one after the other.
inline QByteArray PdfContent(const QByteArray& pdf) {
    QByteArray all;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream\n", at)) >= 0) {
        at += 7;
        const qsizetype end = pdf.indexOf("endstream", at);
        if (end < 0) break;
        const QByteArray packed = pdf.mid(at, end - at);
        // qUncompress wants the length up front; it grows past a short guess.
        const bool deflated = !packed.isEmpty() && static_cast<uint8_t>(packed[0]) == 0x78;
        all += deflated ? qUncompress(QByteArray("\x00\x10\x00\x00", 4) + packed) : packed;
        at = end;
    }
    return all;
}

// The fill colours a PDF's pages use, as "r g b" with components 0 to 1.
inline QSet<QString> PdfFillColours(const QByteArray& pdf) {
    QSet<QString> fills;
    const QRegularExpression fill(QStringLiteral("cs ([0-9. ]+) scn"));
    for (const auto& m : fill.globalMatch(QString::fromLatin1(PdfContent(pdf))))
        fills << m.captured(1);
    return fills;
}

inline int PdfPageCount(const QByteArray& pdf) {
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "));
}

// A BMP of one colour.
inline void WriteBmp(const QString& path, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "BMP"));
}

}  // namespace tarnwick::test
