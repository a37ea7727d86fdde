#include "windows/MainHost.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "core/CodePage.h"
#include "store/Accounts.h"

void FillAccountCombo(QComboBox& combo, const std::vector<TPKonto>& accounts,
                      const std::string& selected) {
  const QSignalBlocker quiet(&combo);
  combo.clear();
  for (const TPKonto& account : accounts)
    combo.addItem(FromCp1250(account.Name), QVariant::fromValue(account));
  const int index = combo.findText(FromCp1250(selected), Qt::MatchFixedString);
  combo.setCurrentIndex(index >= 0 ? index : (combo.count() > 0 ? 0 : -1));
}
