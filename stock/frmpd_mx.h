#pragma once
// "商品盘点明细": the lines of the posted counts, newest line first, each
// with its count's date, number, warehouse and people, the stock it was
// posted against and its difference; the count of lines and the sums of the
// differences under the list. On the list-screen frame as the other line
// queries (stock/stocklines.h).
#include "ui/listscreen.h"

class frmPD_MX : public ListScreen {
    Q_OBJECT
public:
    explicit frmPD_MX(QWidget *parent = nullptr);
};
