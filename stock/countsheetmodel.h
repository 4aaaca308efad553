#pragma once
// The sheet of a stock count as its screen shows it: one row per product,
// thousands of them, with the counted quantity and the remark editable. A
// product is found on the sheet by ID, code or barcode without a search.
#include "stockcount.h"

#include <QAbstractTableModel>
#include <QHash>

class CountSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Seq, Code, Name, Stand, Unit, Book, Counted, Difference, StockNow, Remark, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The counted quantity through the checked parse of a quantity (empty: not
    // counted); a refusal leaves the line as it was and is told by `refused`.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void setLines(const QVector<CountLine> &lines);
    const QVector<CountLine> &lines() const { return m_lines; }
    const CountLine &line(int row) const { return m_lines[row]; }
    // The row of a product, or -1.
    int rowOfProduct(int sid) const { return m_rowOfSid.value(sid, -1); }
    // The row whose code, else whose barcode, is `text`, or -1.
    int rowOfCode(const QString &text) const;
    // Adds a product at the end; returns its row.
    int addLine(const CountLine &line);
    // Takes the line of `row` off the sheet.
    void removeLine(int row);
    // One more of the product of `row` (not counted yet: 1).
    void addOne(int row);
    void clear() { setLines({}); }

    // The stock now of the products, shown beside the book quantity and taken
    // for the differences (before posting); empty: the book quantity is.
    void setStockNow(const QHash<int, Money> &stock);
    bool showsStockNow() const { return m_hasStockNow; }
    Money against(int row) const;

    // How many lines are counted; lines above and below what they are taken against.
    struct Tally {
        int counted = 0, gains = 0, losses = 0;
    };
    Tally tally() const;

    // Told when a typed counted quantity is refused, with the message.
    std::function<void(const QString &message)> refused;
    // Told after every change of the lines.
    std::function<void()> changed;

private:
    void remember(int row);

    QVector<CountLine> m_lines;
    QHash<int, int> m_rowOfSid;
    QHash<QString, int> m_rowOfCode, m_rowOfBarcode;
    QHash<int, Money> m_stockNow;
    bool m_hasStockNow = false;
};
