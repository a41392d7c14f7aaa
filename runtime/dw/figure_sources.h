#pragma once
// What each figure the scripts write was figured from: the items a script run read since it
// last wrote a figure (a line's amount from the line's quantity and cost, or from its computed
// amount; a document's total from the lines' computed total). Whichever item or event the
// figure was last written for, it follows those items: while one of them is not known
// (dw/unknown_items.h), neither is the figure. A figure typed by the user follows nothing.
// Rows and columns are 1-based; the sources move with their rows and go with a reset.
#include <functional>

namespace rt {

class DataStore;

class FigureSources
{
public:
    // Told by the store as an item of its shown rows is read (a column, or a computed field
    // by its index among the computed fields) and as a column is written.
    static void read(const DataStore &store, int row, int column);
    static void readComputed(const DataStore &store, int row, int compute);
    static void wrote(DataStore &store, int row, int column);

    // Whether the column (1-based) holds a figure: a decimal or a whole number.
    static bool isFigure(const DataStore &store, int column);

    // Every figure one of whose sources is not known, marked through `mark` (which marks it
    // not known), and so on for the figures that follow those, until no more follows.
    using Mark = std::function<void(DataStore &store, int row, int column)>;
    static void markFollowers(const Mark &mark);

    // While one exists, reads are no sources: what a view reads to draw.
    class Unread
    {
    public:
        Unread();
        ~Unread();
        Unread(const Unread &) = delete;
        Unread &operator=(const Unread &) = delete;
    };

    // The store's rows moved (0-based), or went all at once.
    static void rowsInserted(const DataStore &store, int row, int count);
    static void rowRemoved(const DataStore &store, int row);
    static void forget(const DataStore &store);
};

} // namespace rt
