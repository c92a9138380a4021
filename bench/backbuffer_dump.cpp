// backbuffer_dump: what the window shows of saved documents, as lines of "name WxH digest", so
// that two builds can be compared pixel for pixel (scripts/compare-outputs). For each document
// and screen resolution: the back buffer of the first drawing and of a full redraw, the client
// area copied from it at several scroll positions, and the buffer after edit-tool cells drawn
// through a scrolled client context and cells drawn by the animation's path.
//   backbuffer_dump [--images DIR] FILE.qlt...
// --images also writes each picture as DIR/<name>.png.
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "edit/ring_table.h"
#include "edit/tool_edits.h"
#include "model/document_file.h"
#include "model/maze_document.h"
#include "model/settings_store.h"
#include "render/image_view_window.h"
#include "render/qpainter_dc.h"
#include "view/edit_tools.h"
#include "view/maze_view.h"
#include "view/ring_layout.h"

namespace tarnwick {
namespace {

class ScrolledWindow final : public ImageViewWindow {
  public:
    explicit ScrolledWindow(int32_t ppi) : ImageViewWindow(ppi) {}
    Point ScrollPosition() const override { return scroll; }
    Size ClientPixels() const override { return {kClientWidth, kClientHeight}; }
    static constexpr int kClientWidth = 640, kClientHeight = 480;
    Point scroll;
};

QString imagesDir;

void Report(const std::string& name, const QImage& image) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int y = 0; y < image.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)),
                                    qsizetype{image.width()} * 4));
    std::printf("%s %dx%d %s\n", name.c_str(), image.width(), image.height(),
                hash.result().toHex().constData());
    if (!imagesDir.isEmpty())
        image.save(imagesDir + "/" + QString::fromStdString(name) + ".png");
}

// The client area at the window's scroll position, as the window's paint shows it.
QImage PaintClient(MazeView& view, ScrolledWindow& window) {
    QImage client(ScrolledWindow::kClientWidth, ScrolledWindow::kClientHeight,
                  QImage::Format_RGB32);
    client.fill(Qt::white);
    QPainter painter(&client);
    const int32_t ppi = window.ScreenPixelsPerInch();
    QPainterDC dc(painter, ppi, ppi, QPainterDC::Printing::No);
    view.OnDraw(dc);
    return client;
}

struct CellPick {
    int column, row, lattice;
};

// A few cells spread over the maze: corners and the middle of each lattice in use.
std::vector<CellPick> PickCells(const MazeDocument& doc) {
    std::vector<CellPick> picks;
    for (int k = 0; k < doc.latticeCount; ++k) {
        const CellLattice& l = *doc.lattices[k];
        if (l.columns <= 0 || l.rows <= 0) continue;
        int rows = l.rows;
        if (l.IsRing() && doc.ringTable) rows = std::min<int>(rows, doc.ringTable->size());
        auto columnsOf = [&](int r) {
            return l.IsRing() && doc.ringTable ? std::min(l.columns, (*doc.ringTable)[r])
                                               : l.columns;
        };
        for (const int r : {0, rows / 2, rows - 1}) {
            if (r < 0 || r >= rows) continue;
            const int columns = columnsOf(r);
            for (const int c : {0, columns / 3, columns - 1})
                if (c >= 0 && c < columns) picks.push_back({c, r, k});
        }
    }
    return picks;
}

// The pen is a setting, not part of the file: a label's "penN" names the one to draw with.
int32_t PenOfLabel(const std::string& label) {
    const size_t at = label.find("pen");
    if (at == std::string::npos) return 10;
    return std::atoi(label.c_str() + at + 3);
}

void DumpDocument(const std::string& path, const std::string& label, int32_t ppi) {
    MemorySettingsStore store;
    RunState run{.firstDocument = false};
    MazeDocument doc(store, nullptr, [] { return 1000; });
    doc.SetRunState(run);
    if (!LoadDocument(doc, path).ok()) {
        std::fprintf(stderr, "backbuffer_dump: cannot load %s\n", path.c_str());
        std::exit(1);
    }
    // As the program's Open does: the rings are laid out with the load, not by the drawing.
    LayoutRings(doc, RingPageExtent(doc.pageWidth, doc.pageHeight), doc.captionReserve);
    doc.penWidth = PenOfLabel(label);
    ScrolledWindow window(ppi);
    DocumentToolEdits edits(doc);
    window.SetToolEdits(&edits);
    MazeView view(doc, &window);
    view.OnInitialUpdate();
    const std::string base = label + "@" + std::to_string(ppi);

    const Size back = view.backBitmapPixels;
    const std::vector<Point> scrolls = {
        {0, 0},
        {137, 251},
        {std::max(0, back.cx - ScrolledWindow::kClientWidth),
         std::max(0, back.cy - ScrolledWindow::kClientHeight)}};
    for (size_t i = 0; i < scrolls.size(); ++i) {
        window.scroll = scrolls[i];
        Report(base + "-client" + std::to_string(i), PaintClient(view, window));
        if (i == 0) Report(base + "-back", window.BackBuffer());
    }
    doc.RequestRedraw();
    window.scroll = scrolls[1];
    PaintClient(view, window);
    Report(base + "-redrawn", window.BackBuffer());

    // The tools' cells through the scrolled client context, and the animation's through the
    // back buffer's own.
    const std::vector<CellPick> picks = PickCells(doc);
    const int values[] = {CellState::Blackened, CellState::Erased,
                          CellState::Start | CellState::Hidden, CellState::Stop, 0};
    int step = 0;
    for (const CellPick& p : picks) {
        const int value = values[step % std::size(values)];
        if (DeviceContext* dc = window.AcquireClientDC()) {
            view.OnPrepareDC(*dc);
            EditCell(view, window, *dc, {p.column, p.row, p.lattice}, value);
            window.ReleaseClientDC(dc);
        }
        ++step;
    }
    Report(base + "-tools", window.BackBuffer());
    for (const CellPick& p : picks) {
        CellLattice& l = *doc.lattices[p.lattice];
        l.CellAt(p.column, p.row).state = (step++ % 2) ? CellState::Frontier : 0;
        view.DrawCell(nullptr, p.column, p.row, p.lattice, CellDrawMode::Changed);
        view.DrawCell(nullptr, p.column, p.row, p.lattice, CellDrawMode::Neighbour);
    }
    Report(base + "-animated", window.BackBuffer());
    doc.erasedVisible = 1;
    for (const CellPick& p : picks) {
        doc.lattices[p.lattice]->CellAt(p.column, p.row).state = CellState::Erased;
        view.DrawCell(nullptr, p.column, p.row, p.lattice, CellDrawMode::Changed);
    }
    Report(base + "-erased-visible", window.BackBuffer());
    doc.RequestRedraw();
    window.scroll = scrolls[2];
    Report(base + "-edited-client", PaintClient(view, window));
    Report(base + "-edited-back", window.BackBuffer());
}

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--images" && i + 1 < argc) {
            tarnwick::imagesDir = QString::fromLocal8Bit(argv[++i]);
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        std::fputs("usage: backbuffer_dump [--images DIR] FILE.qlt...\n", stderr);
        return 2;
    }
    for (const std::string& file : files) {
        std::string label = file.substr(file.find_last_of('/') + 1);
        if (label.size() > 4 && label.ends_with(".qlt")) label.resize(label.size() - 4);
        // Large mazes at two resolutions; the rest at five.
        const bool large = label.find("large") != std::string::npos;
        const std::vector<int> ppis =
            large ? std::vector<int>{96, 120} : std::vector<int>{72, 96, 120, 144, 192};
        for (const int ppi : ppis) tarnwick::DumpDocument(file, label, ppi);
    }
    return 0;
}
