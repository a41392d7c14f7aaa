// Every printed definition (reports and receipts) laid out with each text at its stored maximum
// length and each amount at the largest the books hold, written as PDF and read back:
// every value prints whole, no two words share a spot and nothing reaches past the printable
// area.
#include "core/decimal.h"
#include "core/stored_figures.h"
#include "dw/expression.h"
#include "report/page_painter.h"
#include "report/report_layout.h"
#include "report/report_options.h"
#include "report/testing/printed_definitions.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Words of the kind the program's users print, long ones among them.
const QStringList Words = {u"Cora"_s,     u"Reyes"_s,  u"Construction"_s, u"Latex"_s,    u"Paint"_s,
                           u"White"_s,    u"4L"_s,     u"Premium"_s,      u"Interior"_s, u"Acme"_s,
                           u"Building"_s, u"Supply"_s, u"Common"_s,       u"Nails"_s,    u"Warehouse"_s};

// `length` characters of words, the last one cut where the length ends.
QString wordsOf(int length, int start)
{
    QString text;
    for (int i = start; text.size() < length; ++i) {
        if (!text.isEmpty())
            text += u' ';
        text += Words[i % Words.size()];
    }
    return text.left(length).trimmed();
}

// Rows in memory whose every field is as long as its column allows.
class LongestRows : public rt::ExpressionContext
{
public:
    LongestRows(const rt::Definition &def, int rows) : m_def(def)
    {
        for (int r = 0; r < rows; ++r) {
            std::vector<rt::Value> row;
            for (size_t c = 0; c < def.columns.size(); ++c)
                row.push_back(valueFor(def.columns[c], r, int(c)));
            m_rows.push_back(std::move(row));
        }
    }

    int rowCount() const override { return int(m_rows.size()); }
    std::optional<rt::Value> item(int row, const QString &name) const override
    {
        const int column = m_def.columnIndex(name);
        return column < 0 ? std::nullopt : itemByNumber(row, column + 1);
    }
    std::optional<rt::Value> itemByNumber(int row, int number) const override
    {
        if (row < 0 || row >= rowCount() || number < 1 || number > int(m_def.columns.size()))
            return std::nullopt;
        return m_rows[size_t(row)][size_t(number - 1)];
    }
    std::optional<rt::Value> argument(const QString &name) const override
    {
        for (const rt::ArgumentDef &a : m_def.arguments) {
            if (a.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (a.type == rt::ValueType::Date || a.type == rt::ValueType::DateTime)
                return rt::Value(QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
            return rt::Value(u"1"_s);
        }
        return std::nullopt;
    }
    QDateTime now() const override { return QDateTime(QDate(2024, 12, 31), QTime(23, 59)); }

    // The text a string column holds on `row`, blanks squeezed; nullopt for anything else.
    std::optional<QString> stringValue(const QString &column, int row) const
    {
        const int c = m_def.columnIndex(column);
        if (c < 0 || row < 0 || row >= rowCount() || m_def.columns[size_t(c)].type != rt::ValueType::String)
            return std::nullopt;
        return m_rows[size_t(row)][size_t(c)].toString().simplified();
    }

private:
    static rt::Value valueFor(const rt::ColumnDef &c, int row, int column)
    {
        switch (c.type) {
        case rt::ValueType::String: return rt::Value(wordsOf(c.length > 0 ? c.length : 40, row + column));
        // An amount at the largest the books hold, a quantity at one, so a line's product comes
        // to the largest too: each prints whole, narrowed where its box needs it.
        case rt::ValueType::Decimal:
            return c.name.contains(u"qty"_s) ? rt::Value(rt::Decimal(1)) : rt::Value(rt::stored::largest());
        case rt::ValueType::Long: return rt::Value(qint64(99999));
        case rt::ValueType::Date:
        case rt::ValueType::DateTime:
        case rt::ValueType::Time: return rt::Value(QDateTime(QDate(2024, 12, 28 + row), QTime(23, 59)));
        default: return rt::Value(qint64(1));
        }
    }

    const rt::Definition &m_def;
    std::vector<std::vector<rt::Value>> m_rows;
};

struct Word
{
    QString text;
    QRectF box; // points
};

struct PdfPage
{
    QSizeF size; // points
    std::vector<Word> words;
};

// The words of each page with their boxes, as pdftotext reads them; nullopt without the tool.
std::optional<std::vector<PdfPage>> readWords(const QString &pdf)
{
    const QString tool = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (tool.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(tool, {u"-bbox"_s, pdf, u"-"_s});
    EXPECT_TRUE(process.waitForFinished(30000));
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    std::vector<PdfPage> pages;
    static const QRegularExpression tag(
        uR"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(1) > 0) {
            pages.push_back({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (!pages.empty()) {
            QString text = m.captured(7);
            text.replace(u"&amp;"_s, u"&"_s)
                .replace(u"&lt;"_s, u"<"_s)
                .replace(u"&gt;"_s, u">"_s)
                .replace(u"&quot;"_s, u"\""_s)
                .replace(u"&apos;"_s, u"'"_s);
            const QPointF from(m.captured(3).toDouble(), m.captured(4).toDouble());
            const QPointF to(m.captured(5).toDouble(), m.captured(6).toDouble());
            pages.back().words.push_back({text, QRectF(from, to)});
        }
    }
    return pages;
}

std::map<QString, int> countWords(const QStringList &words)
{
    std::map<QString, int> out;
    for (const QString &w : words)
        ++out[w];
    return out;
}

using reporttest::printedDefinitions;

TEST(PrintoutFit, EveryPrintoutAtItsLongestPrintsEveryValueWholeAndApart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<const rt::Definition *> defs = printedDefinitions();
    ASSERT_FALSE(defs.empty());
    for (const rt::Definition *def : defs) {
        SCOPED_TRACE(qPrintable(def->name));
        const LongestRows rows(*def, 3);
        const rt::ReportOptions options;
        const rt::PageModel model = rt::ReportLayout(*def, rows, options).layout();
        const QString pdf = dir.filePath(def->name + u".pdf"_s);
        QString error;
        ASSERT_TRUE(rt::writePdf(model, pdf, &error)) << qPrintable(error);
        const std::optional<std::vector<PdfPage>> pages = readWords(pdf);
        if (!pages)
            GTEST_SKIP() << "pdftotext is not installed";
        ASSERT_EQ(pages->size(), model.pages.size());

        const rt::PageFrame frame = rt::PageFrame::make(options, model.orientation);
        for (size_t p = 0; p < pages->size(); ++p) {
            const PdfPage &page = (*pages)[p];
            // Every text as the layout placed it, word for word: a word run into its neighbour
            // or cut at the page's edge reads as another word.
            QStringList placed;
            for (const rt::PageItem &item : model.pages[p].items) {
                if (item.kind != rt::PageItemKind::Text)
                    continue;
                const QString text = model.pages[p].text(item).toString();
                placed << text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
                // A text broken over lines breaks between its words: a figure never wraps.
                if (text.contains(u'\n')) {
                    const QString joined = QString(text).replace(u'\n', u' ').simplified();
                    const std::optional<QString> value = rows.stringValue(model.nameOf(item), item.row);
                    EXPECT_TRUE(value ? *value == joined : QString(text).remove(u'\n').contains(u' '))
                        << qPrintable(model.nameOf(item)) << " breaks inside a word: " << qPrintable(text);
                }
            }
            QStringList read;
            for (const Word &w : page.words)
                read << w.text;
            EXPECT_EQ(countWords(read), countWords(placed)) << "read: " << qPrintable(read.join(u" | "_s));

            const double pointsPerUnit = 72.0 / rt::unitsPerInchX();
            const double right = (frame.content.right() + 1) * pointsPerUnit;
            for (size_t i = 0; i < page.words.size(); ++i) {
                const Word &a = page.words[i];
                EXPECT_LE(a.box.right(), right + 0.5) << qPrintable(a.text) << " reaches past the printable width";
                for (size_t j = i + 1; j < page.words.size(); ++j) {
                    const Word &b = page.words[j];
                    const QRectF both = a.box.intersected(b.box);
                    EXPECT_FALSE(both.width() > 0.3 && both.height() > 0.3)
                        << qPrintable(a.text) << " and " << qPrintable(b.text) << " overlap on page " << p + 1;
                }
            }
        }
    }
}

} // namespace
