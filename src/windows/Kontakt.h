#pragma once
// The contact editor: adds one contact, several in a row, or changes one contact of the main
// window's address book. Its checks are the store's (CheckContact).

#include <QDialog>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "store/ListRules.h"

namespace Ui {
class TfrKontakt;
}

// What the editor needs of the address book it works on.
class IContactBook {
 public:
  virtual ~IContactBook() = default;
  // The contacts in list order.
  virtual std::vector<ListEntry> Contacts() const = 0;
  // Appends a contact, or replaces the contact at index; the list's counter follows.
  virtual void AddContact(const ListEntry& contact) = 0;
  virtual void SetContact(int index, const ListEntry& contact) = 0;
  // The prefixes of the main window's prefix list, in its order.
  virtual QStringList Prefixes() const = 0;
};

class TfrKontakt : public QDialog {
  Q_OBJECT
 public:
  explicit TfrKontakt(IContactBook& book, QWidget* parent = nullptr);
  ~TfrKontakt() override;

  // Set before the editor is shown: add (true) or change the contact at EditIndex; with
  // AddSeveral the editor stays open after each added contact.
  bool AddMode = true;
  bool AddSeveral = false;
  int EditIndex = -1;

  void FormShow();
  void sbExClick();
  void bPridatClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TContactInput Input() const;
  void SelectFirstPrefix();
  // Puts a group into the group list, in its sorted place, unless it is empty or listed.
  void OfferGroup(const QString& group);

  IContactBook& book_;
  std::unique_ptr<Ui::TfrKontakt> ui;
};
