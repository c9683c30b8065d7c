// Undo in the image editor: commands that move actions into the document and back, the
// processor that keeps them, and the checkpoints (raw pixel dumps of the composed picture in
// temporary files) that let a rebuild start late instead of from the opened picture.
// GUI thread; the state cache locks every operation all the same.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include <wx/cmdproc.h>
#include <wx/thread.h>

#include "graphics/context/contextbase.h"

class CKXDrawAction;
class CKXDrawingDoc;

class CKXDrawCommand : public wxCommand
{
public:
    CKXDrawCommand(CKXDrawingDoc* doc, bool canUndo, const wxString& name);
    ~CKXDrawCommand() override;

    void AddAction(CKXDrawAction* action);
    void ClearActions();
    bool Do() override;
    bool Undo() override;

private:
    CKXDrawingDoc* m_doc;
    std::vector<CKXDrawAction*> m_actions;
    int m_moved = 0;
};

class CKXDrawingCommandProcessor : public wxCommandProcessor
{
public:
    // IsDirty is the base's: the current command differs from the one current at the last save.
    explicit CKXDrawingCommandProcessor(int maxCommands = 1000) : wxCommandProcessor(maxCommands) {}
};

// One checkpoint. File layout: width and height (32-bit little-endian), the RGB plane, then
// the alpha plane; exactly 8 + 4 * w * h bytes. The file is opened only while it is written or
// read, so a thousand checkpoints never hold a thousand descriptors.
class CKXDrawingStateFile
{
public:
    CKXDrawingStateFile();
    CKXDrawingStateFile(const CKXDrawingStateFile&) = delete;
    CKXDrawingStateFile& operator=(const CKXDrawingStateFile&) = delete;
    ~CKXDrawingStateFile();

    void Write(const CKXGraphicsBitmap& bitmap);
    CKXGraphicsBitmap Read() const;
    bool IsValid() const { return m_valid; }
    const wxString& GetPath() const { return m_path; }
    // Bytes on disk after a valid write.
    std::uint64_t GetSize() const { return m_size; }

private:
    wxString m_path;
    bool m_valid = false;
    std::uint64_t m_size = 0;
};

// Least recently used map from action index to checkpoint, capped in entries and in bytes.
class CKXDrawingStateCache
{
public:
    static constexpr std::uint64_t kDefaultByteCapacity = std::uint64_t(1) << 30;

    explicit CKXDrawingStateCache(unsigned capacity, std::uint64_t byteCapacity = kDefaultByteCapacity);
    ~CKXDrawingStateCache();

    void Put(int key, std::unique_ptr<CKXDrawingStateFile> file);
    CKXDrawingStateFile* Get(int key, bool touch);
    bool Has(int key);
    void Touch(int key);
    void Erase(int key);
    void Clear();
    void SetCapacity(unsigned n);
    unsigned GetCount();
    std::uint64_t GetBytes();

private:
    using Entry = std::pair<int, std::unique_ptr<CKXDrawingStateFile>>;
    void EraseLocked(int key);
    void TrimLocked();

    std::list<Entry> m_use;
    std::map<int, std::list<Entry>::iterator> m_index;
    unsigned m_capacity;
    std::uint64_t m_byteCapacity;
    std::uint64_t m_bytes = 0;
    wxCriticalSection m_lock;
};
