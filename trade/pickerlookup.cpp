/*
 * Runs the product and partner lookups an entry screen starts, choosing between writing a match at
 * once, opening a quick-entry dialog and opening a picker. Products go through a barcode check
 * first, then a first page of the text search; partners are searched in a single statement. Either
 * lookup reports what it did as a LookupResult.
 */
#include "pickerlookup.h"

#include "data/dberror.h"
#include "data/dm.h"
#include "frmfindshop.h"
#include "frmfindunits.h"
#include "lookup.h"
#include "master/frmnewshop.h"
#include "master/frmnewunits.h"
#include "ui/msg.h"

LookupResult lookupProduct(QWidget *parent, PickerCaller &caller)
{
    const int row = caller.currentRow();
    // A filled row is never searched again, so Enter on it does not replace its product.
    if (rowHasProduct(caller, row)) return LookupResult::Nothing;
    QVector<ProductHit> hits;
    try {
        // A scanned barcode names its product at once.
        const ProductHit scanned = scannedProduct(DM(), caller.callerCode(), caller.cell(row, 1), productsOnGrid(caller));
        if (scanned.id != 0) {
            putProduct(DM(), caller, scanned);
            return LookupResult::Taken;
        }
        // The first page: enough to tell none, one or several, and to show the picker at once.
        hits = findProducts(DM(), caller.callerCode(), caller.cell(row, 1), productsOnGrid(caller), 0,
                            PickerList::TextModel::Page);
        if (hits.size() == 1) {
            putProduct(DM(), caller, hits.first());
            return LookupResult::Taken;
        }
    } catch (const DbError &e) {
        Msg::error(parent, e.text());
        // A database fault leaves the caller unchanged and reports Nothing, as if nothing was
        // searched.
        return LookupResult::Nothing;
    }
    if (hits.isEmpty()) {
        frmNewShop dlg(parent);
        dlg.setCaller(&caller);
        dlg.exec();
        return LookupResult::QuickEntry;
    }
    frmFindShop dlg(parent);
    dlg.setCaller(&caller);
    const QString code = caller.callerCode(), text = caller.cell(row, 1);
    const QList<int> excluded = productsOnGrid(caller);
    // The reader lambda captures the code, text and exclusions by value, so later pages repeat the
    // same search even after the grid has changed.
    dlg.setList(hits, [code, text, excluded](int offset, int limit) { return findProducts(DM(), code, text, excluded, offset, limit); });
    dlg.exec();
    return LookupResult::Picker;
}

LookupResult lookupPartner(QWidget *parent, PickerCaller &caller)
{
    QVector<PartnerHit> hits;
    try {
        // Partners are read in a single statement without paging, so the picker gets the whole
        // list at once.
        hits = findPartners(DM(), caller.callerCode(), caller.partnerBoxes());
    } catch (const DbError &e) {
        Msg::error(parent, e.text());
        return LookupResult::Nothing;
    }
    if (hits.size() == 1) {
        putPartner(caller, hits.first());
        return LookupResult::Taken;
    }
    if (hits.isEmpty()) {
        frmNewUnits dlg(parent);
        dlg.setCaller(&caller);
        dlg.exec();
        return LookupResult::QuickEntry;
    }
    frmFindUnits dlg(parent);
    dlg.setCaller(&caller);
    dlg.setList(hits);
    dlg.exec();
    return LookupResult::Picker;
}
