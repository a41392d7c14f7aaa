#pragma once
// The items written while the program takes in a change of one item: what the scripts set, on
// any store, while itemchanged and the work after it run (a line's amount, the document's
// total). They are the figures that follow that item (ui/following_figures.h).
#include <QtGlobal>
#include <vector>

namespace rt {

class DataStore;

struct WrittenItem
{
    DataStore *store = nullptr;
    quint64 storeSerial = 0; // which store lived there: reached only while it lives
    int row = 0;             // 1-based
    int column = 0;          // 1-based
};

// Keeps, while it exists, every item DataStore::setItem writes (once each), as do the trails
// around it: a change taken in while another one's work runs belongs to both.
class WriteTrail
{
public:
    explicit WriteTrail(std::vector<WrittenItem> &into);
    ~WriteTrail();
    WriteTrail(const WriteTrail &) = delete;
    WriteTrail &operator=(const WriteTrail &) = delete;

    // While one exists, writes are kept on no trail: a value typed into a field is typed, and
    // follows nothing.
    class Pause
    {
    public:
        Pause();
        ~Pause();
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;
        // Whether one exists: the item written now is typed.
        static bool active();
    };

    static void wrote(DataStore &store, int row, int column);
    // An item of a store as a trail keeps it.
    static WrittenItem itemOf(DataStore &store, int row, int column);
    // The item's store, when the store written on still lives; nullptr once it is gone.
    static DataStore *storeOf(const WrittenItem &item);
    // Told by each DataStore as it is made and goes.
    static void storeMade(const DataStore &store);
    static void storeGone(const DataStore &store);

private:
    std::vector<WrittenItem> &m_into;
};

} // namespace rt
