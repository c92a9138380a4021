// The vector back end: walls written once and joined, fills joined along a row, and the order
// rules that keep the page looking as it did when every piece was drawn on its own.
#include <QBuffer>
#include <QByteArray>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "model/maze_document.h"
#include "model/settings_store.h"
#include "render/vector_dc.h"
#include "render/vector_export.h"
#include "view/maze_view.h"
#include "view/view_test_support.h"

namespace tarnwick {
namespace {

struct Op {
    char kind;  // 'F' fill, 'S' stroke
    std::vector<Point> points;
    Color color;
    friend bool operator==(const Op&, const Op&) = default;
};

class RecordingSink final : public VectorSink {
  public:
    void Fill(std::span<const Point> outline, Color color) override {
        ops.push_back({'F', {outline.begin(), outline.end()}, color});
    }
    void Stroke(std::span<const Point> points, const StrokeStyle& style) override {
        ops.push_back({'S', {points.begin(), points.end()}, style.color});
        widths.push_back(style.width);
    }
    void Text(std::string_view, double, double, int, const std::string&, int, bool,
              Color) override {
        ops.push_back({'T', {}, kBlack});
    }
    bool WhitePage() const override { return white; }
    std::vector<Op> ops;
    std::vector<int32_t> widths;
    bool white = false;
};

// In the text map mode a logical unit is a device unit, so the points come out as given.
struct Fixture {
    RecordingSink sink;
    VectorDC dc{sink, 1000, false};
    void Wall(Point a, Point b) {
        const std::array<Point, 2> w{a, b};
        dc.Polygon(w);
    }
    std::vector<Op> Strokes() const {
        std::vector<Op> s;
        for (const Op& op : sink.ops)
            if (op.kind == 'S') s.push_back(op);
        return s;
    }
    // A square cell at (x, y), 100 a side, filled and outlined with the current objects.
    void Cell(int32_t x, int32_t y) {
        const std::array<Point, 4> square{Point{x, y}, {x + 100, y}, {x + 100, y + 100},
                                          {x, y + 100}};
        dc.Polygon(square);
    }
    size_t Fills(Color color) const {
        size_t n = 0;
        for (const Op& op : sink.ops) n += op.kind == 'F' && op.color == color;
        return n;
    }
};

constexpr Color kGrey{160, 160, 160};

TEST(VectorDC, WallsMeetingEndToEndJoinAndDoublesGo) {
    struct Case {
        const char* name;
        std::vector<std::array<Point, 2>> walls;
        std::vector<std::vector<Point>> strokes;
    };
    const Case cases[] = {
        {"a row of walls, one drawn backwards",
         {{{{0, 0}, {10, 0}}}, {{{10, 0}, {20, 0}}}, {{{30, 0}, {20, 0}}}},
         {{{0, 0}, {30, 0}}}},
        {"a column", {{{{5, 0}, {5, 10}}}, {{{5, 10}, {5, 20}}}}, {{{5, 0}, {5, 20}}}},
        {"the same wall from both cells",
         {{{{0, 0}, {10, 0}}}, {{{10, 0}, {0, 0}}}},
         {{{0, 0}, {10, 0}}}},
        {"a corner is not joined",
         {{{{0, 0}, {10, 0}}}, {{{10, 0}, {10, 10}}}},
         {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}},
        {"a wall turning back on its line is not joined",
         {{{{0, 0}, {10, 0}}}, {{{10, 0}, {5, 0}}}},
         {{{0, 0}, {10, 0}}, {{10, 0}, {5, 0}}}},
        {"slanted walls make one polyline, at either end",
         {{{{0, 0}, {4, 10}}}, {{{4, 10}, {0, 20}}}, {{{-6, -10}, {0, 0}}}},
         {{{-6, -10}, {0, 0}, {4, 10}, {0, 20}}}},
        {"a polyline going straight on keeps no point in the middle",
         {{{{0, 0}, {4, 10}}}, {{{4, 10}, {8, 20}}}, {{{8, 20}, {12, 20}}}},
         {{{0, 0}, {8, 20}, {12, 20}}}},
        {"straight walls join a polyline, a slanted one a straight chain",
         {{{{0, 0}, {10, 0}}}, {{{10, 0}, {14, 10}}}, {{{14, 10}, {14, 30}}}},
         {{{0, 0}, {10, 0}, {14, 10}, {14, 30}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        for (const auto& w : c.walls) f.Wall(w[0], w[1]);
        f.dc.Finish();
        std::vector<std::vector<Point>> got;
        for (const Op& op : f.Strokes()) got.push_back(op.points);
        std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) {
            return std::make_pair(a[0].x, a[0].y) < std::make_pair(b[0].x, b[0].y);
        });
        auto want = c.strokes;
        std::sort(want.begin(), want.end(), [](const auto& a, const auto& b) {
            return std::make_pair(a[0].x, a[0].y) < std::make_pair(b[0].x, b[0].y);
        });
        EXPECT_EQ(got, want);
    }
}

TEST(VectorDC, FillsJoinAlongARowAndUnstrokedFillsWaitForTheStrokesBefore) {
    Fixture f;
    f.dc.SelectBrush({BrushStyle::Solid, {160, 160, 160}});
    f.dc.SelectPen({PenStyle::Solid, 10, kBlack});
    const std::array<Point, 4> a{Point{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::array<Point, 4> b{Point{10, 0}, {20, 0}, {20, 10}, {10, 10}};
    f.dc.Polygon(a);
    f.dc.Polygon(b);
    // A START cell with open sides: filled without an outline, after what came before it.
    const std::array<Point, 4> start{Point{20, 0}, {30, 0}, {30, 10}, {20, 10}};
    f.dc.FillRegion(PolygonRegion(start), {BrushStyle::Solid, {0, 255, 0}});
    f.Wall({20, 10}, {30, 10});
    f.dc.Finish();

    ASSERT_GE(f.sink.ops.size(), 3u);
    const Op& joined = f.sink.ops[0];
    EXPECT_EQ(joined.kind, 'F');
    EXPECT_EQ(joined.points, (std::vector<Point>{{0, 0}, {20, 0}, {20, 10}, {0, 10}}));
    size_t green = 0;
    while (green < f.sink.ops.size() && !(f.sink.ops[green].color == Color{0, 255, 0})) ++green;
    ASSERT_LT(green, f.sink.ops.size());
    // Every outline stroke of the grey cells comes before the green fill, the START cell's
    // own wall after it.
    for (size_t i = 1; i < green; ++i) EXPECT_EQ(f.sink.ops[i].kind, 'S') << i;
    EXPECT_GT(green, 1u);
    ASSERT_EQ(f.sink.ops.size(), green + 2);
    EXPECT_EQ(f.sink.ops[green + 1].points, (std::vector<Point>{{20, 10}, {30, 10}}));
    for (int32_t w : f.sink.widths) EXPECT_EQ(w, 10);
}

// The outline turned to start at its smallest point, so outlines compare whatever point
// they start at.
std::vector<Point> FromSmallest(std::vector<Point> p) {
    const auto least = std::min_element(p.begin(), p.end(), [](Point a, Point b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    std::rotate(p.begin(), least, p.end());
    return p;
}

// Polygons of one colour filled one after another that share a side go out as one outline
// without it (the grey of a solved maze as few regions); a second shared side leaves no
// step out and back; another colour, or a polygon that meets none, starts a fill of its own.
TEST(VectorDC, FilledPolygonsSharingASideJoin) {
    const Color grey{160, 160, 160};
    Fixture f;
    f.dc.SelectPen({PenStyle::Null, 0, kBlack});
    f.dc.SelectBrush({BrushStyle::Solid, grey});
    using Outline = std::vector<Point>;
    for (const Outline& p : {Outline{{0, 0}, {10, 0}, {15, 10}, {5, 10}},
                             Outline{{10, 0}, {20, 0}, {25, 10}, {15, 10}},
                             Outline{{20, 0}, {30, 0}, {35, 10}, {25, 10}}})
        f.dc.Polygon(p);
    // An L and the notch that fills it, meeting along two sides.
    f.dc.SelectBrush({BrushStyle::Solid, kBlack});
    f.dc.Polygon(Outline{{100, 0}, {120, 0}, {120, 10}, {110, 10}, {110, 20}, {100, 20}});
    f.dc.Polygon(Outline{{110, 10}, {120, 10}, {120, 20}, {115, 25}, {110, 20}});
    // Apart from the L: a fill of its own.
    f.dc.Polygon(Outline{{200, 0}, {210, 0}, {215, 10}, {205, 10}});
    f.dc.Finish();
    ASSERT_EQ(f.sink.ops.size(), 3u);
    EXPECT_EQ(f.sink.ops[0].color, grey);
    EXPECT_EQ(FromSmallest(f.sink.ops[0].points),
              (Outline{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {35, 10}, {25, 10}, {15, 10}, {5, 10}}));
    EXPECT_EQ(FromSmallest(f.sink.ops[1].points),
              (Outline{{100, 0}, {120, 0}, {120, 10}, {120, 20}, {115, 25}, {110, 20}, {100, 20}}));
    EXPECT_EQ(f.sink.ops[2].points, (Outline{{200, 0}, {210, 0}, {215, 10}, {205, 10}}));
}

// White under an outline on a white page shows nothing while nothing but white was filled
// there and every stroke before had the outline's pen: it is left out then, and only then.
TEST(VectorDC, WhiteFillsUnderTheirOutlineGoOnlyWhereNothingShows) {
    const Pen wall{PenStyle::Solid, 10, kBlack};
    const Brush white{BrushStyle::Solid, kWhite};
    struct Case {
        const char* name;
        bool whitePage;
        std::function<void(Fixture&)> before;  // drawn before the white cell at (0, 0)
        bool written;
    };
    const Case cases[] = {
        {"nothing before", true, [](Fixture&) {}, false},
        {"not a white page", false, [](Fixture&) {}, true},
        {"white cells before", true, [](Fixture& f) { f.Cell(100, 0); }, false},
        {"a grey cell beside it", true,
         [](Fixture& f) {
             f.dc.SelectBrush({BrushStyle::Solid, kGrey});
             f.Cell(100, 0);
         },
         true},
        {"a grey cell far away", true,
         [](Fixture& f) {
             f.dc.SelectBrush({BrushStyle::Solid, kGrey});
             f.Cell(5000, 5000);
         },
         false},
        {"a green mark beside it, filled without an outline", true,
         [](Fixture& f) {
             const std::array<Point, 4> mark{Point{100, 0}, {200, 0}, {200, 100}, {100, 100}};
             f.dc.FillRegion(PolygonRegion(mark), {BrushStyle::Solid, {0, 255, 0}});
         },
         true},
        {"a wider pen before", true,
         [](Fixture& f) {
             f.dc.SelectPen({PenStyle::Solid, 30, kBlack});
             f.Wall({500, 500}, {600, 500});
         },
         true},
        {"text before", true,
         [](Fixture& f) { f.dc.DrawText("A", Rect{0, 0, 100, 100}, 0); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.sink.white = c.whitePage;
        f.dc.SelectPen(wall);
        f.dc.SelectBrush(white);
        c.before(f);
        f.dc.SelectPen(wall);
        f.dc.SelectBrush(white);
        const size_t fillsBefore = f.Fills(kWhite);
        f.Cell(0, 0);
        f.dc.Finish();
        EXPECT_EQ(f.Fills(kWhite) > fillsBefore, c.written);
        // The outline is there either way.
        bool left = false;
        for (const Op& op : f.Strokes())
            for (size_t i = 0; i + 1 < op.points.size(); ++i)
                left |= (op.points[i] == Point{0, 100} && op.points[i + 1] == Point{0, 0}) ||
                        (op.points[i] == Point{0, 0} && op.points[i + 1] == Point{0, 100});
        EXPECT_TRUE(left);
    }
}

// A side shared with a cell drawn earlier is written once while its stroke is held; once that
// stroke is out (here written by the green mark's fill), the next cell's fill would cover half
// of it, so the side is written again after that fill.
TEST(VectorDC, ASideWhoseStrokeLeftBeforeTheFillIsWrittenAgain) {
    for (const bool markBetween : {false, true}) {
        SCOPED_TRACE(markBetween ? "stroke written before the fill" : "stroke held");
        Fixture f;
        f.dc.SelectPen({PenStyle::Solid, 10, kBlack});
        f.dc.SelectBrush({BrushStyle::Solid, kGrey});
        f.Cell(0, 0);
        if (markBetween) {
            const std::array<Point, 4> mark{Point{900, 0}, {1000, 0}, {1000, 100}, {900, 100}};
            f.dc.FillRegion(PolygonRegion(mark), {BrushStyle::Solid, {0, 255, 0}});
        }
        f.Cell(100, 0);  // shares the side x = 100 with the first
        f.dc.Finish();
        size_t lastFill = 0, sides = 0, sidesAfter = 0;
        for (size_t i = 0; i < f.sink.ops.size(); ++i)
            if (f.sink.ops[i].kind == 'F' && f.sink.ops[i].color == kGrey) lastFill = i;
        for (size_t i = 0; i < f.sink.ops.size(); ++i) {
            const Op& op = f.sink.ops[i];
            if (op.kind != 'S') continue;
            for (size_t k = 0; k + 1 < op.points.size(); ++k) {
                const Point a = op.points[k], b = op.points[k + 1];
                if (a.x == 100 && b.x == 100 && std::min(a.y, b.y) <= 0 &&
                    std::max(a.y, b.y) >= 100) {
                    ++sides;
                    sidesAfter += i > lastFill;
                }
            }
        }
        EXPECT_EQ(sides, markBetween ? 2u : 1u);
        EXPECT_GE(sidesAfter, 1u);  // never only under the fill
    }
}

TEST(VectorDC, ThinPensAndDotsKeepTheirShape) {
    Fixture f;
    f.dc.SelectPen({PenStyle::Solid, 0, kBlack});
    f.Wall({3, 3}, {3, 3});
    const std::array<Point, 1> one{Point{7, 7}};
    f.dc.Polyline(std::array<Point, 2>{Point{7, 7}, Point{7, 7}});
    f.dc.Polyline(one);  // fewer than two points draw nothing
    f.dc.Finish();
    const std::vector<Op> strokes = f.Strokes();
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].points, (std::vector<Point>{{3, 3}}));
    EXPECT_EQ(strokes[1].points, (std::vector<Point>{{7, 7}}));
    EXPECT_EQ(f.sink.widths[0], 0);  // the device's thinnest line
}

// Matched and written on the context's own threads, a whole page reaches the sink as the
// same calls in the same order as on the drawing's thread: a maze of each kind of cell,
// made and solved, with its START and STOP marks.
TEST(VectorDC, ItsOwnThreadsMakeTheSameCalls) {
    std::vector<std::unique_ptr<test::ViewDoc>> docs;
    docs.push_back(std::make_unique<test::ViewDoc>(CellStyle::Box, 30, 20));
    docs.push_back(std::make_unique<test::ViewDoc>(CellStyle::Hex, 20, 20));
    docs.push_back(test::ViewDoc::Circular(12, 0.04f, 7999, 10499));
    for (auto& d : docs) {
        SCOPED_TRACE(d->doc->style);
        MazeView view(*d->doc);
        view.OnInitialUpdate();
        auto draw = [&](VectorSink& sink, VectorDC::Threads threads) {
            VectorDC dc(sink, kSvgUnitsPerInch, false, threads);
            dc.SetWindow(VectorWindow(*d->doc));
            view.ComputeExtents(ExtentSteps::WholePixels);
            view.OnPrepareDC(dc, DrawTarget::Page);
            view.OnDraw(dc, DrawTarget::Page);
            dc.Finish();
        };
        RecordingSink layout;
        draw(layout, VectorDC::Threads::Drawing);  // lays the rings out
        d->doc->CreateMaze();
        d->doc->SolveMaze();
        RecordingSink one, own;
        one.white = own.white = true;
        draw(one, VectorDC::Threads::Drawing);
        draw(own, VectorDC::Threads::Own);
        EXPECT_GT(one.ops.size(), 100u);
        EXPECT_TRUE(one.ops == own.ops);
        EXPECT_EQ(one.widths, own.widths);
    }
}

// Pieces far apart in the drawing are not held for ever: a long drawing streams.
TEST(VectorDC, OldPiecesAreWrittenWhileDrawing) {
    Fixture f;
    f.dc.SetWindow(4096);
    for (int i = 0; i < 20000; ++i) f.Wall({i * 20, 0}, {i * 20, 10});
    EXPECT_GT(f.sink.ops.size(), 10000u);  // before Finish
    f.dc.Finish();
    EXPECT_EQ(f.sink.ops.size(), 20000u);
}

// The data of every content stream of a PDF, in the order of the file, inflated when Flate.
QList<QByteArray> ContentStreams(const QByteArray& pdf) {
    QList<QByteArray> out;
    const QRegularExpression head(QStringLiteral("<< /Length (\\d+)( /Filter /FlateDecode)? >>\nstream\n"));
    for (const auto& m : head.globalMatch(QString::fromLatin1(pdf))) {
        const QByteArray data = pdf.mid(m.capturedEnd(), m.captured(1).toLongLong());
        EXPECT_TRUE(pdf.mid(m.capturedEnd() + data.size()).startsWith("\nendstream\nendobj"));
        if (m.captured(2).isEmpty()) {
            out.push_back(data);
            continue;
        }
        QByteArray inflated(64 << 20, '\0');
        uLongf size = static_cast<uLongf>(inflated.size());
        EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                             reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size())),
                  Z_OK);
        inflated.resize(static_cast<qsizetype>(size));
        out.push_back(inflated);
    }
    return out;
}

// The whole page through the SVG and PDF writers: the page's white rectangle under the maze,
// the standard Courier face, and a cross-reference table that points at its objects.
TEST(VectorExport, SvgCarriesThePageAndPdfItsObjects) {
    MemorySettingsStore store;
    MazeDocument doc(store);
    doc.SetRunState(ProcessRunState());
    doc.columns = 6;
    doc.rows = 4;
    (void)doc.LayoutLattices();
    doc.CreateMaze();
    doc.SolveMaze();
    MazeView view(doc);
    view.OnInitialUpdate();

    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteSvgPage(view, svg).ok());
    const QByteArray s = svg.data();
    EXPECT_TRUE(s.contains("viewBox=\"0 0 8000 10500\""));
    const qsizetype page = s.indexOf("<rect width=\"8000\" height=\"10500\" fill=\"#ffffff\"/>");
    ASSERT_GE(page, 0);
    EXPECT_LT(page, s.indexOf("<path"));
    EXPECT_TRUE(s.contains("stroke-linecap=\"round\""));
    EXPECT_TRUE(s.contains(">WWW.TARNWICK.EXAMPLE</text>"));
    EXPECT_TRUE(s.trimmed().endsWith("</svg>"));

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WritePdfPage(view, pdf, Compression::None).ok());
    const QByteArray p = pdf.data();
    EXPECT_TRUE(p.startsWith("%PDF-1.4"));
    EXPECT_TRUE(p.contains("/BaseFont /Courier"));
    EXPECT_FALSE(p.contains("FontFile"));
    EXPECT_TRUE(p.contains("(WWW.TARNWICK.EXAMPLE) Tj"));
    EXPECT_TRUE(p.contains("/MediaBox [0 0 576 756]"));
    const qsizetype xref = p.lastIndexOf("\nxref\n") + 1;
    EXPECT_TRUE(p.contains("startxref\n" + QByteArray::number(xref) + "\n%%EOF"));
    const QRegularExpression entry(QStringLiteral("(\\d{10}) 00000 n "));
    int object = 0;
    for (const auto& m : entry.globalMatch(QString::fromLatin1(p.mid(xref)))) {
        ++object;
        const qsizetype at = m.captured(1).toLongLong();
        EXPECT_TRUE(p.mid(at).startsWith(QByteArray::number(object) + " 0 obj")) << object;
    }
    EXPECT_EQ(object, 7);
    // The page's content array names the one stream, whose length tells the truth.
    EXPECT_TRUE(p.contains("/Contents 4 0 R"));
    EXPECT_TRUE(p.contains("4 0 obj\n[7 0 R]\nendobj"));
    const QList<QByteArray> plain = ContentStreams(p);
    ASSERT_EQ(plain.size(), 1);

    // Compressed, the same content in Flate streams.
    for (Compression c : {Compression::Fast, Compression::Best}) {
        QBuffer zipped;
        zipped.open(QIODevice::WriteOnly);
        ASSERT_TRUE(WritePdfPage(view, zipped, c).ok());
        const QByteArray z = zipped.data();
        EXPECT_TRUE(z.contains("/Filter /FlateDecode"));
        EXPECT_LT(z.size(), p.size());
        EXPECT_EQ(ContentStreams(z).join(), plain.join());
    }
}

// A made and solved maze of a style, laid out at a fixed step.
struct SolvedMaze {
    SolvedMaze(int style, int columns, int rows, int scale) : d(style, columns, rows, scale) {
        // A page that takes every cell.
        d.doc->pageWidth = (columns + 10) * scale;
        d.doc->pageHeight = (rows + 10) * scale;
        d.doc->columns = columns;
        d.doc->rows = rows;
        (void)d.doc->LayoutLattices();
        d.doc->CreateMaze();
        d.doc->SolveMaze();
        view.OnInitialUpdate();
    }
    QByteArray Svg() {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        EXPECT_TRUE(WriteSvgPage(view, b).ok());
        return b.data();
    }
    QByteArray Pdf(Compression c) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        EXPECT_TRUE(WritePdfPage(view, b, c).ok());
        return b.data();
    }
    test::ViewDoc d;
    MazeView view{*d.doc};
};

// A solved row brings a closed outline for nearly every cell: however wide the rows, each
// wall is still found when the next row draws it again, so the file grows with the cells.
TEST(VectorExport, FilesGrowWithTheCellsAtAnyWidth) {
    for (int style : {CellStyle::Box, CellStyle::Hex}) {
        const qsizetype narrow = SolvedMaze(style, 500, 12, 20).Svg().size();
        const qsizetype wide = SolvedMaze(style, 4000, 12, 20).Svg().size();
        EXPECT_LE(wide, narrow * 8 * 5 / 4) << style << ": " << narrow << " then " << wide;
    }
}

// Readers that take a path at a time have limits (some stop at 32767 points, XML parsers at
// megabytes in one attribute): no path comes near them, and Qt's reader takes every one.
TEST(VectorExport, SvgPathsStayWithinWhatReadersTake) {
    SolvedMaze m(CellStyle::Hex, 150, 150, 40);
    m.d.doc->templateMode = 1;  // drawn as loaded: walls everywhere, the longest paths
    const QByteArray svg = m.Svg();
    const QRegularExpression d(QStringLiteral(" d=\"([^\"]*)\""));
    int paths = 0;
    for (const auto& match : d.globalMatch(QString::fromLatin1(svg))) {
        ++paths;
        const QString data = match.captured(1);
        int points = 0;
        for (QChar c : data) points += c == ',';
        EXPECT_LE(points, 16384) << paths;
        EXPECT_LT(data.size(), 1 << 20) << paths;
    }
    EXPECT_GT(paths, 4);
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { warnings << m; });
    QSvgRenderer reader(svg);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(reader.isValid());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// A large page's content goes in several streams cut between lines, which read back as the
// one uncompressed content.
TEST(VectorExport, PdfContentIsCutIntoStreams) {
    SolvedMaze m(CellStyle::Hex, 250, 250, 20);
    const QList<QByteArray> plain = ContentStreams(m.Pdf(Compression::None));
    ASSERT_GE(plain.size(), 2);
    for (const QByteArray& s : plain) EXPECT_TRUE(s.endsWith('\n'));
    const QByteArray fast = m.Pdf(Compression::Fast);
    const QList<QByteArray> inflated = ContentStreams(fast);
    EXPECT_EQ(inflated.size(), plain.size());
    EXPECT_TRUE(inflated.join() == plain.join());
    EXPECT_LT(fast.size(), plain.join().size() / 3);
    EXPECT_TRUE(fast.contains("/Contents 4 0 R"));
}

}  // namespace
}  // namespace tarnwick
