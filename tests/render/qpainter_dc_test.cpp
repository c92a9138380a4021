#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <array>
#include <memory>
#include <vector>

#include "render/qpainter_dc.h"
#include "view/recording_dc.h"

namespace tarnwick {
namespace {

constexpr QRgb kWhiteRgb = 0xFFFFFFFF;
constexpr QRgb kBlackRgb = 0xFF000000;

// A white 96 dpi image with a QPainterDC on it in thousandths of an inch.
struct Canvas {
    explicit Canvas(int w = 240, int h = 240, MapMode mode = MapMode::HiEnglish)
        : image(w, h, QImage::Format_RGB32) {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        dc = std::make_unique<QPainterDC>(*painter, 96, 96);
        dc->SetMapMode(mode);
    }
    QRgb At(int x, int y) {
        painter->end();
        const QRgb rgb = image.pixel(x, y) | 0xFF000000;
        painter->begin(&image);
        return rgb;
    }
    QImage Finish() {
        painter->end();
        return image;
    }

    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<QPainterDC> dc;
};

// The box cell in column 2, row 3 with steps 500 and -500: pixels 96..144 by 144..192.
const std::array<Point, 4> kCell{{{1000, -1500}, {1500, -1500}, {1500, -2000}, {1000, -2000}}};

TEST(QPainterDC, PolygonIsFilledAndOutlinedOnTheMappedPixels) {
    Canvas c;
    c.dc->SelectPen({PenStyle::Solid, 0, kBlack});
    c.dc->SelectBrush({BrushStyle::Solid, {255, 0, 0}});
    c.dc->Polygon(kCell);
    const QImage img = c.Finish();
    EXPECT_EQ(img.pixel(120, 168), qRgb(255, 0, 0));
    for (auto [x, y] :
         {std::pair{96, 168}, {144, 168}, {120, 144}, {120, 192}, {96, 144}, {144, 192}}) {
        EXPECT_EQ(img.pixel(x, y), kBlackRgb) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{95, 168}, {145, 168}, {120, 143}, {120, 193}}) {
        EXPECT_EQ(img.pixel(x, y), kWhiteRgb) << x << "," << y;
    }
    EXPECT_EQ(img.pixel(97, 168), qRgb(255, 0, 0));  // one-pixel outline
}

TEST(QPainterDC, WallWidthFollowsThePenInLogicalUnits) {
    struct Case {
        int32_t width;
        int pixels;
    };
    // 0 is one device pixel; 10 is 0.96 pixels, so one; 50 is 4.8, so five.
    for (const Case& k : {Case{0, 1}, Case{10, 1}, Case{50, 5}}) {
        Canvas c;
        c.dc->SelectPen({PenStyle::Solid, k.width, kBlack});
        const std::array<Point, 2> wall{{{1500, -1500}, {1500, -2000}}};  // x = 144, y 144..192
        c.dc->Polyline(wall);
        const QImage img = c.Finish();
        int inked = 0;
        for (int x = 130; x < 160; ++x) inked += img.pixel(x, 168) == kBlackRgb;
        EXPECT_EQ(inked, k.pixels) << "width " << k.width;
        EXPECT_EQ(img.pixel(144, 168), kBlackRgb);
        if (k.width == 0) {
            // Both ends are inked, nothing past them.
            EXPECT_EQ(img.pixel(144, 144), kBlackRgb);
            EXPECT_EQ(img.pixel(144, 192), kBlackRgb);
            EXPECT_EQ(img.pixel(144, 143), kWhiteRgb);
            EXPECT_EQ(img.pixel(144, 193), kWhiteRgb);
        }
    }
}

// What Qt's own stroker paints for device points with a round-capped, round-joined pen
// w pixels wide: the look thin walls must keep.
QImage Stroked(int size, int w, const std::vector<QPoint>& points, bool closed) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QPen pen(Qt::black);
    pen.setWidth(w);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    if (closed) {
        painter.drawPolygon(points.data(), static_cast<int>(points.size()));
    } else {
        painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
    return image;
}

std::vector<Point> ToPoints(const std::vector<QPoint>& points) {
    std::vector<Point> out;
    for (const QPoint& p : points) out.push_back({p.x(), p.y()});
    return out;
}

int Differences(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    }
    return n;
}

// One-pixel walls along an axis and pens of two and three pixels are drawn without the
// stroker; they must land on the same pixels it does, walls in either direction, joins,
// repeated points and closing edges too.
TEST(QPainterDC, ThinPensPaintWhatTheStrokerPaints) {
    struct Case {
        const char* name;
        std::vector<QPoint> points;
        bool polygon;
    };
    const std::vector<Case> cases{
        {"wall across", {{8, 20}, {30, 20}}, true},
        {"wall across, reversed", {{30, 20}, {8, 20}}, true},
        {"wall down", {{20, 8}, {20, 30}}, true},
        {"wall up", {{20, 30}, {20, 8}}, false},
        {"one pixel long", {{20, 20}, {21, 20}}, true},
        {"slanted", {{6, 9}, {33, 27}}, true},
        {"steep", {{21, 4}, {17, 35}}, false},
        {"corner", {{8, 8}, {30, 8}, {30, 30}}, false},
        {"arc with repeats",
         {{6, 30}, {9, 24}, {9, 24}, {13, 19}, {18, 15}, {18, 15}, {24, 12}},
         false},
        {"sharp turn", {{6, 6}, {34, 12}, {8, 16}}, false},
        {"outline", {{8, 8}, {30, 8}, {30, 30}, {8, 30}, {8, 8}}, true},
        {"triangle", {{6, 34}, {20, 6}, {34, 34}}, true},
    };
    for (int w : {0, 2, 3}) {
        for (const Case& k : cases) {
            Canvas c(40, 40, MapMode::Text);
            c.dc->SelectPen({PenStyle::Solid, w, kBlack});
            c.dc->SelectBrush({BrushStyle::Null, kWhite});
            const std::vector<Point> points = ToPoints(k.points);
            if (k.polygon) {
                c.dc->Polygon(points);
            } else {
                c.dc->Polyline(points);
            }
            EXPECT_EQ(Differences(c.Finish(), Stroked(40, w, k.points, k.polygon)), 0)
                << k.name << ", " << w << " px";
        }
    }
}

// Every direction a wall can take from a point, one to three pixels wide: the stroker's pixels,
// and no gap along the one-pixel line between the ends.
TEST(QPainterDC, ThinWallsInEveryDirectionMatchTheStrokerWithoutGaps) {
    for (int w : {0, 2, 3}) {
        for (int dy = -7; dy <= 7; ++dy) {
            for (int dx = -7; dx <= 7; ++dx) {
                if (dx == 0 && dy == 0) continue;  // a dot, which the stroker leaves out
                const std::vector<QPoint> wall{{12, 12}, {12 + dx, 12 + dy}};
                Canvas c(24, 24, MapMode::Text);
                c.dc->SelectPen({PenStyle::Solid, w, kBlack});
                c.dc->Polygon(ToPoints(wall));
                const QImage drawn = c.Finish();
                ASSERT_EQ(Differences(drawn, Stroked(24, w, wall, true)), 0)
                    << dx << "," << dy << ", " << w << " px";
                const QImage line = Stroked(24, 0, wall, false);
                for (int y = 0; y < 24; ++y) {
                    for (int x = 0; x < 24; ++x) {
                        if (line.pixel(x, y) == kBlackRgb) {
                            ASSERT_EQ(drawn.pixel(x, y), kBlackRgb) << "gap at " << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

// A filled cell outlined by a thin pen: the fill inside, the outline over its edge, and a
// dot where the outline's points all coincide.
TEST(QPainterDC, ThinOutlinedCellsAndDots) {
    Canvas c(40, 40, MapMode::Text);
    c.dc->SelectPen({PenStyle::Solid, 2, kBlack});
    c.dc->SelectBrush({BrushStyle::Solid, {255, 0, 0}});
    c.dc->Polygon(std::array<Point, 4>{{{8, 8}, {30, 8}, {30, 30}, {8, 30}}});
    c.dc->Polygon(std::array<Point, 3>{{{35, 35}, {35, 35}, {35, 35}}});
    const QImage img = c.Finish();

    QImage expected(40, 40, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        QPen pen(Qt::black);
        pen.setWidth(2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(QColor(255, 0, 0));
        const std::array<QPoint, 4> cell{{{8, 8}, {30, 8}, {30, 30}, {8, 30}}};
        painter.drawPolygon(cell.data(), 4);
        painter.drawPoint(35, 35);
    }
    EXPECT_EQ(Differences(img, expected), 0);
    EXPECT_EQ(img.pixel(20, 20), qRgb(255, 0, 0));
    for (auto [x, y] : {std::pair{34, 34}, {35, 34}, {34, 35}, {35, 35}})
        EXPECT_EQ(img.pixel(x, y), kBlackRgb) << x << "," << y;
}

// Pens are cached between calls: a change of mapping, of pen, or the text colour set in
// between must still reach the next wall.
TEST(QPainterDC, EachWallTakesThePenInForceWhenDrawn) {
    Canvas c(100, 60, MapMode::HiEnglish);
    const std::array<Point, 2> first{{{104, -104}, {104, -521}}};  // x = 10, y 10..50
    c.dc->SelectPen({PenStyle::Solid, 21, {255, 0, 0}});           // 2 px at 96 dpi
    c.dc->Polyline(first);
    c.dc->DrawText("x", {0, 0, 100, -100}, TextFlag::Left);
    c.dc->SetMapMode(MapMode::Text);  // the same pen is now 21 px wide
    c.dc->Polyline(std::array<Point, 2>{{{50, 30}, {50, 31}}});
    c.dc->SelectPen({PenStyle::Solid, 0, {0, 0, 255}});
    c.dc->Polyline(std::array<Point, 2>{{{90, 5}, {90, 55}}});
    const QImage img = c.Finish();
    EXPECT_EQ(img.pixel(9, 30), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(10, 30), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(11, 30), kWhiteRgb);
    EXPECT_EQ(img.pixel(41, 30), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(59, 30), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(90, 5), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(90, 55), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(89, 30), kWhiteRgb);
}

// In a run the pixels are written as they are outside one; a run settles how to write only
// for itself, so a clip set before or after it is honoured.
TEST(QPainterDC, RunsDrawTheSamePixelsAndHonourTheClipAroundThem) {
    auto draw = [](Canvas& c) {
        c.dc->SelectPen({PenStyle::Solid, 0, kBlack});
        c.dc->SelectBrush({BrushStyle::Solid, {255, 0, 0}});
        c.dc->Polygon(kCell);  // pixels 96..144 by 144..192
        c.dc->Polygon(std::array<Point, 2>{{{0, -1000}, {2400, -1000}}});  // y = 96
        c.dc->SelectPen({PenStyle::Solid, 21, {0, 0, 255}});  // two pixels: squares and bodies
        c.dc->Polyline(std::array<Point, 3>{{{200, -200}, {2000, -200}, {2000, -2200}}});
    };
    Canvas plain;
    draw(plain);
    const QImage expected = plain.Finish();

    Canvas run;
    run.dc->BeginRun();
    draw(run);
    run.dc->EndRun();
    EXPECT_EQ(run.Finish(), expected);

    // Clipped to the left half before the run: the run's cells stay inside it.
    Canvas before;
    before.painter->setClipRect(0, 0, 120, 240);
    before.dc->BeginRun();
    draw(before);
    before.dc->EndRun();
    const QImage left = before.Finish();
    EXPECT_EQ(left.pixel(100, 96), kBlackRgb);
    EXPECT_EQ(left.pixel(130, 96), kWhiteRgb);
    EXPECT_EQ(left.pixel(110, 168), qRgb(255, 0, 0));
    EXPECT_EQ(left.pixel(130, 168), kWhiteRgb);
    EXPECT_EQ(left.pixel(100, 19), qRgb(0, 0, 255));
    EXPECT_EQ(left.pixel(150, 19), kWhiteRgb);
    EXPECT_EQ(left.pixel(192, 100), kWhiteRgb);

    // Clipped after a run that had none: what follows the run stays inside the clip.
    Canvas after;
    after.dc->BeginRun();
    draw(after);
    after.dc->EndRun();
    after.painter->setClipRect(0, 0, 60, 240);
    after.dc->SelectPen({PenStyle::Solid, 0, {0, 255, 0}});
    after.dc->Polygon(std::array<Point, 2>{{{0, -1000}, {2400, -1000}}});  // y = 96 again
    const QImage quarter = after.Finish();
    EXPECT_EQ(quarter.pixel(30, 96), qRgb(0, 255, 0));
    EXPECT_EQ(quarter.pixel(100, 96), kBlackRgb);
}

// A drawing that maps its own points hands them over in device pixels: every pen, inside a
// run and outside one, with a clip, gives the pixels of the logical points that map to them.
TEST(QPainterDC, DevicePointsDrawWhatTheirLogicalPointsDraw) {
    // Walls: along both axes and reversed, a dot (both ends in one pixel), slanted, and
    // partly off the image.
    const std::vector<Point> walls{{1000, -1000}, {1500, -1000}, {1500, -2000}, {1500, -1000},
                                   {700, -700},   {704, -703},   {300, -300},   {1900, -1100},
                                   {-400, -500},  {900, -500},   {2300, -100},  {2300, -2900}};
    const std::vector<Point> arc{{200, -200}, {260, -240}, {263, -241}, {330, -300},
                                 {400, -420}, {400, -420}, {450, -600}, {470, -800}};
    struct Case {
        const char* name;
        Pen pen;
        bool run, clip;
    };
    const Case cases[] = {
        {"cosmetic", {PenStyle::Solid, 0, kBlack}, false, false},
        {"cosmetic in a run", {PenStyle::Solid, 0, {0, 0, 200}}, true, false},
        {"cosmetic clipped in a run", {PenStyle::Solid, 0, kBlack}, true, true},
        {"dotted", {PenStyle::Dot, 0, {90, 90, 90}}, true, false},
        {"two pixels", {PenStyle::Solid, 21, kBlack}, true, false},
        {"three pixels clipped", {PenStyle::Solid, 31, kBlack}, false, true},
        {"five pixels", {PenStyle::Solid, 52, {200, 0, 0}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto draw = [&](Canvas& canvas, bool device) {
            DeviceContext& dc = *canvas.dc;
            if (c.clip) canvas.painter->setClipRect(30, 20, 150, 160);
            dc.SetViewportOrg({-7, 5});
            if (c.run) dc.BeginRun();
            dc.SelectPen(c.pen);
            dc.SelectBrush({BrushStyle::Solid, {0, 160, 0}});
            auto mapped = [&](std::span<const Point> points) {
                std::vector<Point> out;
                for (const Point& p : points) out.push_back(dc.LogicalToDevice(p));
                return out;
            };
            if (device) {
                dc.DevicePolygon(mapped(kCell));
                dc.DeviceSegments(mapped(walls));
                dc.DevicePolyline(mapped(arc));
            } else {
                dc.Polygon(kCell);
                for (size_t i = 0; i + 1 < walls.size(); i += 2)
                    dc.Polygon(std::span<const Point>(walls).subspan(i, 2));
                dc.Polyline(arc);
            }
            if (c.run) dc.EndRun();
        };
        Canvas logical, device;
        ASSERT_TRUE(device.dc->TakesDevicePoints());
        draw(logical, false);
        draw(device, true);
        EXPECT_EQ(device.Finish(), logical.Finish());
    }
}

// Vector devices keep real strokes with round caps, not rectangles.
TEST(QPainterDC, SvgWallsStayStrokedLines) {
    QBuffer svg;
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&svg);
        generator.setResolution(96);
        generator.setSize(QSize(240, 240));
        QPainter painter(&generator);
        QPainterDC dc(painter);
        dc.SetMapMode(MapMode::HiEnglish);
        dc.SelectPen({PenStyle::Solid, 21, kBlack});  // 2 px
        dc.Polygon(std::array<Point, 2>{{{1000, -1500}, {1500, -1500}}});
    }
    const QString text = QString::fromUtf8(svg.data());
    EXPECT_TRUE(text.contains("stroke-width=\"2\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("stroke-linecap=\"round\"")) << text.toStdString();
}

// The hidden-mark pen drawn over a black wall: dots of grey, gaps in the background colour
// when it is opaque, the black left showing when it is transparent.
TEST(QPainterDC, DottedPenLeavesGapsInTheBackground) {
    for (BackgroundMode mode : {BackgroundMode::Opaque, BackgroundMode::Transparent}) {
        Canvas c(100, 20, MapMode::Text);
        const std::array<Point, 2> wall{{{10, 10}, {70, 10}}};
        c.dc->Polyline(wall);
        c.dc->SetBackgroundMode(mode);
        c.dc->SelectPen({PenStyle::Dot, 0, {192, 192, 192}});
        c.dc->Polyline(wall);
        const QImage img = c.Finish();
        int grey = 0, black = 0, white = 0;
        for (int x = 10; x <= 70; ++x) {
            const QRgb p = img.pixel(x, 10);
            grey += p == qRgb(192, 192, 192);
            black += p == kBlackRgb;
            white += p == kWhiteRgb;
        }
        EXPECT_GT(grey, 20);
        EXPECT_LT(grey, 45);
        if (mode == BackgroundMode::Opaque) {
            EXPECT_EQ(black, 0);
            EXPECT_EQ(grey + white, 61);
        } else {
            EXPECT_EQ(white, 0);
            EXPECT_EQ(grey + black, 61);
        }
    }
}

TEST(QPainterDC, WideDottedPenDrawsSolid) {
    Canvas c;
    c.dc->SelectPen({PenStyle::Dot, 50, kBlack});
    const std::array<Point, 2> wall{{{500, -1000}, {2000, -1000}}};  // y = 96, x 48..192
    c.dc->Polyline(wall);
    const QImage img = c.Finish();
    for (int x = 50; x <= 190; ++x) ASSERT_EQ(img.pixel(x, 96), kBlackRgb) << x;
}

// Region fill paints exactly the pixels the region says it contains.
TEST(QPainterDC, RegionFillMatchesContainsPixelForPixel) {
    Canvas c(120, 110, MapMode::Text);
    const std::array<Point, 5> star{{{50, 3}, {83, 101}, {2, 38}, {104, 39}, {18, 97}}};
    c.dc->SelectPen({PenStyle::Solid, 0, {255, 0, 0}});  // must not be drawn
    c.dc->FillRegion(PolygonRegion(star), {BrushStyle::Solid, {0, 0, 48}});
    const QImage img = c.Finish();
    const PolygonRegion region(star);
    int mismatches = 0, filled = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const bool painted = img.pixel(x, y) == qRgb(0, 0, 48);
            filled += painted;
            if (painted != region.Contains({x, y})) ++mismatches;
            if (img.pixel(x, y) == qRgb(255, 0, 0)) ADD_FAILURE() << "outline at " << x << "," << y;
        }
    }
    EXPECT_GT(filled, 1000);
    EXPECT_FALSE(region.Contains({52, 60}));  // centre left open by the even-odd rule
    EXPECT_EQ(img.pixel(52, 60), kWhiteRgb);
    EXPECT_LE(mismatches, 4);  // only pixel centres lying exactly on a slanted edge may differ
}

TEST(QPainterDC, FillWhiteCoversTheHalfOpenDeviceRectangle) {
    Canvas c(20, 20, MapMode::Text);
    c.painter->fillRect(0, 0, 20, 20, Qt::black);
    c.dc->SetMapMode(MapMode::HiEnglish);
    c.dc->SelectBrush({BrushStyle::Solid, {255, 0, 0}});
    c.dc->FillWhite({21, -32}, {42, -52});  // pixels (2, 3) up to (6, 8), exclusive
    const QImage img = c.Finish();
    int white = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
            EXPECT_EQ(img.pixel(x, y), inside ? kWhiteRgb : kBlackRgb) << x << "," << y;
            white += img.pixel(x, y) == kWhiteRgb;
        }
    }
    EXPECT_EQ(white, 20);
}

TEST(QPainterDC, CopyFromAnImageContextCopiesPixelsUnscaled) {
    QImage back(30, 30, QImage::Format_RGB32);
    back.fill(Qt::white);
    QPainter backPainter(&back);
    QPainterDC backDc(backPainter, 96, 96);
    backDc.SetMapMode(MapMode::HiEnglish);
    backDc.SelectBrush({BrushStyle::Solid, {0, 255, 0}});
    const std::array<Point, 4> square{{{0, 0}, {104, 0}, {104, -104}, {0, -104}}};  // 0..10 px
    backDc.Polygon(square);

    Canvas window(40, 40, MapMode::HiEnglish);
    window.dc->SetViewportOrg({5, 7});  // a scroll offset on the window
    ASSERT_TRUE(window.dc->CopyFrom(backDc, {0, 0}, {313, -313}, {0, 0}));  // 30 pixels
    RecordingDC recorder;
    EXPECT_FALSE(window.dc->CopyFrom(recorder, {0, 0}, {10, 10}, {0, 0}));
    backPainter.end();
    const QImage img = window.Finish();
    EXPECT_EQ(img.pixel(5, 7), kBlackRgb);
    EXPECT_EQ(img.pixel(10, 12), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(4, 7), kWhiteRgb);
    EXPECT_EQ(img.pixel(15, 17), kBlackRgb);
    EXPECT_EQ(img.pixel(16, 18), kWhiteRgb);
}

TEST(QPainterDC, CourierResolvesToACourierCompatibleFace) {
    const QFont font = QPainterDC::ResolveFont({"Courier", 62, 400, false, FontFamily::Modern}, 20);
    const QString family = QFontInfo(font).family();
    EXPECT_TRUE(family.contains("Nimbus Mono") || family.contains("Courier"))
        << family.toStdString() << " (install fonts-urw-base35)";
    EXPECT_TRUE(QFontInfo(font).fixedPitch());
    // A positive height is the cell height.
    const QFontMetrics metrics(font);
    EXPECT_NEAR(metrics.ascent() + metrics.descent(), 20, 2);
    const QFont em = QPainterDC::ResolveFont({"Courier", -62, 400, false, FontFamily::Modern}, -20);
    EXPECT_EQ(em.pixelSize(), 20);
}

TEST(QPainterDC, CaptionTextIsCentredFromTheRectangleTop) {
    Canvas c(400, 120, MapMode::HiEnglish);
    c.dc->SelectFont({"Courier", 250, 400, false, FontFamily::Modern});  // a 24 pixel cell
    // Device rectangle x 0..384, y 48..72.
    c.dc->DrawText("MMMM", {0, -500, 4000, -750}, TextFlag::Center | TextFlag::NoClip);
    const QImage img = c.Finish();
    int left = img.width(), right = -1, top = img.height(), bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (qGray(img.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, 0) << "no text drawn";
    EXPECT_NEAR((left + right) / 2.0, 192, 3);
    EXPECT_GE(top, 48);
    EXPECT_LE(bottom, 72);
    EXPECT_GT(right - left, 40);  // four 12-ish pixel glyphs
}

TEST(QPainterDC, PagedDevicesCountAsPrintingAndKeepTheirResolution) {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(600);
        QPainter painter(&writer);
        QPainterDC dc(painter);
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.PixelsPerInchX(), 600);
        dc.SetMapMode(MapMode::HiEnglish);
        EXPECT_EQ(dc.LogicalToDevice(Point{8500, -11000}), (Point{5100, 6600}));
        dc.Polygon(kCell);
    }
    EXPECT_TRUE(pdf.data().startsWith("%PDF"));

    QImage image(4, 4, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_FALSE(QPainterDC(painter).IsPrinting());
    EXPECT_TRUE(QPainterDC(painter, 96, 96, QPainterDC::Printing::Yes).IsPrinting());
}

TEST(QPainterDC, SvgReceivesTheMappedPolygon) {
    QBuffer svg;
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&svg);
        generator.setResolution(96);
        generator.setSize(QSize(240, 240));
        QPainter painter(&generator);
        QPainterDC dc(painter);
        dc.SetMapMode(MapMode::HiEnglish);
        dc.SelectBrush({BrushStyle::Solid, {0, 255, 0}});
        dc.Polygon(kCell);
    }
    const QString text = QString::fromUtf8(svg.data());
    EXPECT_TRUE(text.contains("M96,144 L144,144 L144,192 L96,192")) << text.toStdString();
    EXPECT_TRUE(text.contains("#00ff00")) << text.toStdString();
}

// Walls and the ring start dot are two-point polygons: a segment with both ends inked, and a
// single pixel when both points land on the same one.
TEST(QPainterDC, TwoPointPolygonsDrawSegmentsAndDots) {
    for (int32_t width : {0, 50}) {
        Canvas c;
        c.dc->SelectPen({PenStyle::Solid, width, kBlack});
        c.dc->SelectBrush({BrushStyle::Solid, {255, 0, 0}});
        c.dc->Polygon(std::array<Point, 2>{{{1500, -1500}, {1500, -2000}}});
        c.dc->Polygon(std::array<Point, 2>{{{500, -500}, {502, -500}}});  // both at (48, 48)
        const QImage img = c.Finish();
        EXPECT_EQ(img.pixel(144, 144), kBlackRgb) << width;
        EXPECT_EQ(img.pixel(144, 192), kBlackRgb) << width;
        EXPECT_EQ(img.pixel(48, 48), kBlackRgb) << width;
        int inked = 0;
        for (int y = 40; y < 57; ++y) {
            for (int x = 40; x < 57; ++x) inked += img.pixel(x, y) == kBlackRgb;
        }
        if (width == 0) {
            EXPECT_EQ(inked, 1);
        }
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) ASSERT_NE(img.pixel(x, y), qRgb(255, 0, 0));
        }
    }
}

}  // namespace
}  // namespace tarnwick
