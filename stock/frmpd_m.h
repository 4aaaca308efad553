#pragma once
// "商品盘点管理": the stock counts on the document management frame. The
// list shows the live counts, newest first, saved ones ("未过账") beside
// posted ones ("已过账") with the losses and overages of their posting; below
// it the lines of the current count. The pop-up menu prints the posted count,
// prints the sheet to count on by hand and deletes a count (a posted one with
// its differences taken back, stock/stockcount.h).
#include "ui/docmanage.h"

class frmPD_M : public DocManageScreen {
    Q_OBJECT
public:
    explicit frmPD_M(QWidget *parent = nullptr);

public slots:
    void M1Click();   // "继续盘点": an unposted count in the count screen
    void P1Click();   // "打印商品盘点单": the posted count
    void T1Click();   // "打印盘点表": the sheet, with the book quantities when asked for

private:
    void buildList();
    void buildFilters();
    void buildDetails();
    void buildMenu();
};
