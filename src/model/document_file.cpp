// The .qlt byte layout (document record, then one record per lattice) and the file-level
// load and save around it.
#include "model/document_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "model/archive.h"
#include "model/maze_document.h"

namespace tarnwick {
namespace {

constexpr double kRecordVersion = 1.0;
// Lattice records with this marker carry innerRadiusFraction and ringCells.
constexpr int32_t kRingValuesMarker = 2;
constexpr int kReservedInts = 3;
constexpr uint64_t kCellBytes = 4;
// More than five lattices at the largest cell array can fill.
constexpr int64_t kMaxFileBytes = int64_t{4} << 30;

// Throws unless cells cells of kCellBytes each fit in what is left of the archive.
void RequireCells(const Archive& ar, int64_t columns, int64_t rows, int64_t lattices) {
    if (columns < 0 || rows < 0) throw ArchiveError();
    const uint64_t cells = static_cast<uint64_t>(columns) * static_cast<uint64_t>(rows);
    const uint64_t perLattice = ar.Remaining() / kCellBytes;
    if (lattices > 0 && cells > perLattice / static_cast<uint64_t>(lattices)) throw ArchiveError();
}

}  // namespace

void CellLattice::Serialize(Archive& ar, double version) {
    if (ar.IsStoring()) {
        ar.WriteFloat64(version);
        ar.WriteInt32(defaultState);
        ar.WriteText(label);
        ar.WriteInt32(sideCount);
        ar.WriteInt32(shapeKind);
        ar.WriteInt32(columns);
        ar.WriteInt32(rows);
        ar.WriteInt32(kRingValuesMarker);
        ar.WriteFloat64(innerRadiusFraction);
        ar.WriteInt32(ringCells);
        for (int i = 0; i < kReservedInts; ++i) ar.WriteInt32(0);
        if constexpr (std::endian::native == std::endian::little) {
            // In memory the cells already are their file records.
            ar.WriteBytes({reinterpret_cast<const uint8_t*>(cells.data()), cells.size() * kCellBytes});
        } else {
            for (const MazeCell& cell : cells) {
                ar.WriteInt16(cell.state);
                ar.WriteUInt16(cell.passages);
            }
        }
        return;
    }

    version = ar.ReadFloat64();
    (void)version;
    defaultState = ar.ReadInt32();
    label = ar.ReadText();
    const int32_t fileSideCount = ar.ReadInt32();
    // Drawing walks the shape table up to sideCount; a larger count would run past it.
    if (fileSideCount < 0 || shape.empty() || size_t(fileSideCount) >= shape.size())
        throw ArchiveError();
    sideCount = fileSideCount;
    shapeKind = ar.ReadInt32();
    const int32_t fileColumns = ar.ReadInt32();
    const int32_t fileRows = ar.ReadInt32();
    if (ar.ReadInt32() == kRingValuesMarker) {
        innerRadiusFraction = ar.ReadFloat64();
        ringCells = ar.ReadInt32();
    }
    for (int i = 0; i < kReservedInts; ++i) ar.ReadInt32();
    RequireCells(ar, fileColumns, fileRows, 1);
    if (!Resize(fileColumns, fileRows)) throw ArchiveError::OutOfMemory();
    // A million cells are read as one block rather than two values at a time.
    const uint8_t* record = ar.ReadBytes(cells.size() * kCellBytes).data();
    for (MazeCell& cell : cells) {
        cell.state = static_cast<int16_t>(record[0] | record[1] << 8);
        cell.passages = static_cast<uint16_t>(record[2] | record[3] << 8);
        record += kCellBytes;
    }
    if (shapeKind == 0) shapeKind = static_cast<int32_t>(ShapeKind::Polygon);
}

void MazeDocument::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteFloat64(kRecordVersion);
        ar.WriteInt32(style);
        ar.WriteText(note);
        ar.WriteInt32(markFlags);
        ar.WriteInt32(latticeCount);
        ar.WriteInt32(scale);
        ar.WriteInt32(growColumn);
        ar.WriteInt32(leftMargin);
        ar.WriteInt32(growRow);
        ar.WriteInt32(topMargin);
        ar.WriteInt32(columns);
        ar.WriteInt32(pageWidth);
        ar.WriteInt32(stepMultiplierX);
        ar.WriteInt32(rows);
        ar.WriteInt32(pageHeight);
        ar.WriteInt32(stepMultiplierY);
        ar.WriteInt32(seed);
        // The table's length is rows whenever it is current; writing its own length keeps a
        // stale table from being read past its end.
        if (ringTable) {
            ar.WriteInt32(static_cast<int32_t>(ringTable->size()));
            for (int32_t cellsInRing : *ringTable) ar.WriteInt32(cellsInRing);
        } else {
            ar.WriteInt32(0);
        }
        for (int i = 0; i < kReservedInts; ++i) ar.WriteInt32(0);
        for (int k = 0; k < latticeCount; ++k) lattices[k]->Serialize(ar, kRecordVersion);
        ResetMargins();
        return;
    }

    // The layout of the file's own counts follows and reports.
    (void)ResetDocument(true);
    ar.ReadFloat64();
    style = ar.ReadInt32();
    // No document holds a style outside the seven; anything else (a picture, say) is not one.
    if (!FindStyle(style)) throw ArchiveError();
    note = ar.ReadText();
    markFlags = ar.ReadInt32();
    ar.ReadInt32();  // the lattice count: the layout decides it
    scale = ar.ReadInt32();
    growColumn = ar.ReadInt32();
    leftMargin = ar.ReadInt32();
    growRow = ar.ReadInt32();
    topMargin = ar.ReadInt32();
    columns = ar.ReadInt32();
    pageWidth = ar.ReadInt32();
    stepMultiplierX = ar.ReadInt32();
    rows = ar.ReadInt32();
    pageHeight = ar.ReadInt32();
    stepMultiplierY = ar.ReadInt32();
    seed = ar.ReadInt32();
    const int32_t ringCount = ar.ReadInt32();
    if (ringCount < 0) throw ArchiveError();
    ar.Require(uint64_t(ringCount) * 4);
    for (int32_t i = 0; i < ringCount; ++i) ar.ReadInt32();
    for (int i = 0; i < kReservedInts; ++i) ar.ReadInt32();

    // The layout below allocates every lattice at the record's counts before the lattice
    // records are read; a file that cannot hold that many cells is damaged.
    const StyleInfo* info = Style();
    RequireCells(ar, columns, rows, info ? info->latticeCount : 0);
    // With Fit To Page off the layout keeps to what the page holds at the file's scale. A
    // template that was laid out to fit its page may hold more cells than that, or none (a
    // scale of 0, or one wider than the page): it would open, and save, with its cells cut
    // away, or as a blank page. It opens fitted, as it was made; the setting stays the user's.
    if (!fitToPage && info && info->kind == ShapeKind::Polygon && columns > 0 && rows > 0) {
        const int w = CellStepX(), h = CellStepY();
        const CellsOnPage fit = w > 0 && h < 0 ? FitCellsOnPage(info->formula, w, h, pageWidth,
                                                                pageHeight, captionReserve)
                                               : CellsOnPage{};
        if (columns > fit.columns || rows > fit.rows) {
            fitToPage = 1;
            // Only where fitting leaves room for cells (a page of the wrong sign leaves none):
            // a layout without cells would save counts that load back otherwise.
            if (!(CellStepX() > 0 && CellStepY() < 0)) fitToPage = 0;
        }
    }
    // With Fit To Page off the layout raises a count of 0 to what the page holds, which the
    // check above did not see: the layout may make no more cells than the file can hold.
    // Past the layout's own limit it stays out of memory.
    if (!LayoutLattices(static_cast<int64_t>(ar.Remaining() / kCellBytes)).ok()) {
        const int64_t cells =
            int64_t{std::max(columns, 0)} * std::max(rows, 0) * (info ? info->latticeCount : 0);
        if (cells > CellLattice::kMaxCells) throw ArchiveError::OutOfMemory();
        throw ArchiveError();
    }
    // The stored ring table is not kept: the first drawing rebuilds it from the page, and
    // under any other style it would be written back with rows entries, however many it has.
    ringTable.reset();
    const size_t recordsStart = ar.Remaining();
    for (int k = 0; k < latticeCount; ++k) lattices[k]->Serialize(ar, kRecordVersion);
    // Loading the saved document checks its counts against the bytes of its lattice records,
    // as above; counts that the records do not hold (only trailing bytes did) would make a
    // document that saves but never loads again.
    if (latticeCount > 0 &&
        int64_t{std::max(columns, 0)} * std::max(rows, 0) >
            static_cast<int64_t>((recordsStart - ar.Remaining()) / kCellBytes / latticeCount))
        throw ArchiveError();
    RequestRedraw();
    UpdateAllViews();
    ResetMargins();
}

std::unique_ptr<MazeDocument> MazeDocument::MakeFresh() const {
    auto fresh = std::make_unique<MazeDocument>(settings, nullptr, clock_, installPath);
    fresh->ownRun_ = *run_;
    fresh->run_ = &fresh->ownRun_;
    // Values a reset does not read again stay the open document's.
    fresh->erasedVisible = erasedVisible;
    fresh->growthWeights = growthWeights;
    fresh->installPath = installPath;
    return fresh;
}

void MazeDocument::TakeOver(MazeDocument&& other) {
    static_cast<MazeSettings&>(*this) = std::move(static_cast<MazeSettings&>(other));
    static_cast<MazeState&>(*this) = std::move(static_cast<MazeState&>(other));
    *run_ = *other.run_;
    // The moved-from lattices are gone; other must not count them.
    other.latticeCount = 0;
    RequestRedraw();
    UpdateAllViews();
}

std::vector<uint8_t> SaveDocumentToBytes(MazeDocument& doc) {
    Archive ar;
    // The cells are nearly all of a document: one buffer of the right size, never copied.
    uint64_t cellBytes = 0;
    for (int k = 0; k < doc.latticeCount; ++k)
        if (const CellLattice* l = doc.Lattice(k))
            cellBytes += l->cells.size() * kCellBytes + l->label.size() + 128;
    ar.Reserve(static_cast<size_t>(cellBytes) + 4096 + doc.note.size() +
               (doc.ringTable ? doc.ringTable->size() * 4 : 0));
    doc.Serialize(ar);
    return ar.TakeBytes();
}

Status LoadDocumentFromBytes(MazeDocument& doc, std::span<const uint8_t> data) {
    // Parsing throws; the load's result is a status.
    try {
        std::unique_ptr<MazeDocument> fresh = doc.MakeFresh();
        Archive ar(data);
        fresh->Serialize(ar);
        // A loaded document has no frontier list, so no cell is on it: a stale frontier bit
        // would keep the growth from ever claiming or starting at that cell.
        for (int k = 0; k < fresh->latticeCount; ++k)
            if (CellLattice* l = fresh->Lattice(k))
                for (MazeCell& cell : l->cells) cell.state &= ~CellState::Frontier;
        doc.TakeOver(std::move(*fresh));
        return Status::OK();
    } catch (const ArchiveError& e) {
        return e.outOfMemory ? Status::OutOfMemory(e.what()) : Status::Corruption(e.what());
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory();
    }
}

namespace {

std::string ReadError(const std::string& path, int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return path + " was not found.";
        case EACCES:
        case EPERM:
            return "Access to " + path + " was denied.";
        default:
            return "An unexpected error occurred while reading " + path + ".";
    }
}

std::string WriteError(const std::string& path, int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return path + " contains an incorrect path.";
        case EACCES:
        case EPERM:
        case EROFS:
            return "Access to " + path + " was denied.";
        case ENOSPC:
        case EDQUOT:
            return "There is not enough space on the disk.";
        default:
            return "An unexpected error occurred while writing " + path + ".";
    }
}

}  // namespace

namespace {

// The bytes a document's records take, walked from their heads alone: the document record,
// then each lattice record of the style with its cells, as the load reads them. Where a head
// cannot be read or makes no sense the walk stops there, and the load then refuses what it
// reads; a file with more bytes keeps the rest unread, as the load leaves them.
uint64_t BytesTheRecordsTake(const ReadOnlyFile& file) {
    const uint64_t size = static_cast<uint64_t>(file.Size());
    std::vector<uint8_t> head;
    // A little-endian field; false when the file ends before it.
    auto read = [&](uint64_t at, size_t bytes, uint64_t& value) {
        if (at + bytes > size || !file.ReadAt(static_cast<int64_t>(at), bytes, head) ||
            head.size() != bytes)
            return false;
        value = 0;
        for (size_t i = bytes; i-- > 0;) value = value << 8 | head[i];
        return true;
    };
    // Past the end: the file is shorter than its heads say.
    const uint64_t shortFile = size + 1;
    // A text: one length byte, or 0xFF and a 16-bit length, or 0xFF 0xFFFF and a 32-bit one.
    auto text = [&](uint64_t& at) {
        uint64_t length = 0;
        if (!read(at, 1, length)) return false;
        at += 1;
        if (length == 0xFF) {
            if (!read(at, 2, length)) return false;
            at += 2;
            if (length == 0xFFFE) return true;  // not a text of this format: the load says so
            if (length == 0xFFFF) {
                if (!read(at, 4, length)) return false;
                at += 4;
            }
        }
        at += length;
        return true;
    };
    uint64_t at = 8, value = 0;
    if (!read(at, 4, value)) return shortFile;
    const StyleInfo* info = FindStyle(static_cast<int32_t>(value));
    at += 4;
    if (!info) return at;
    if (!text(at)) return shortFile;
    at += 14 * 4;  // markFlags to seed
    if (!read(at, 4, value)) return shortFile;
    const int32_t ringCount = static_cast<int32_t>(value);
    if (ringCount < 0) return at + 4;
    at += 4 + uint64_t(ringCount) * 4 + kReservedInts * 4;
    const int records = info->kind == ShapeKind::Polygon ? info->latticeCount : 1;
    for (int k = 0; k < records; ++k) {
        at += 8 + 4;  // version, defaultState
        if (!text(at)) return shortFile;
        uint64_t columns = 0, rows = 0, marker = 0;
        if (!read(at + 8, 4, columns) || !read(at + 12, 4, rows) || !read(at + 16, 4, marker))
            return shortFile;
        if (static_cast<int32_t>(columns) < 0 || static_cast<int32_t>(rows) < 0) return at + 20;
        at += 20 + (static_cast<int32_t>(marker) == kRingValuesMarker ? 12 : 0) + kReservedInts * 4;
        at += columns * rows * kCellBytes;
        if (at > size) return shortFile;
    }
    return at;
}

}  // namespace

Status LoadDocument(MazeDocument& doc, const std::string& path) {
    std::vector<uint8_t> data;
    try {
        int error = 0;
        ReadOnlyFile file;
        if (const Status opened = file.Open(path, &error); !opened.ok())
            return opened.IsNotFound() ? Status::NotFound(ReadError(path, error))
                                       : Status::IOError(ReadError(path, error));
        // Only what the heads say the records take is read, so a large file of junk is refused
        // at the cost of its first bytes; one shorter than its heads claim is damaged.
        const uint64_t needed = BytesTheRecordsTake(file);
        if (needed > static_cast<uint64_t>(file.Size()))
            return Status::Corruption(kUnexpectedFileFormat);
        if (needed > static_cast<uint64_t>(kMaxFileBytes))
            return Status::IOError(ReadError(path, EFBIG));
        if (!file.ReadAt(0, static_cast<size_t>(needed), data, &error))
            return Status::IOError(ReadError(path, error));
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory();
    }
    return LoadDocumentFromBytes(doc, data);
}

Status WriteDocumentFile(MazeDocument& doc, const std::string& path, int* errorNumber) {
    Archive ar;
    ar.BorrowLongRuns();
    doc.Serialize(ar);
    AtomicFile file;
    if (Status opened = file.Open(path, errorNumber); !opened.ok()) return opened;
    for (const std::span<const uint8_t> piece : ar.Pieces()) file.Write(piece.data(), piece.size());
    return file.Commit(errorNumber);
}

Status SaveDocument(MazeDocument& doc, const std::string& path) {
    int error = 0;
    Status written;
    try {
        written = WriteDocumentFile(doc, path, &error);
    } catch (const ArchiveError& e) {
        return Status::InvalidArgument(e.what());
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory();
    }
    if (!written.ok()) return Status::IOError(WriteError(path, error));
    return Status::OK();
}

}  // namespace tarnwick
