#pragma once
// The profile dialog: choose the profile to work with, or create, rename or delete one.
// Its result is SelectedProfile() when it ends accepted.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TfrProfile;
}

class TfrProfile : public QDialog {
  Q_OBJECT
 public:
  enum Action { acOpen = 0, acCreate = 1, acRename = 2, acDelete = 3 };

  explicit TfrProfile(QWidget* parent = nullptr);
  ~TfrProfile() override;

  // The profile selected in the list (Windows-1250); the result once accepted.
  const std::string& SelectedProfile() const { return SelectedProfile_; }
  bool ProfileProtected() const { return ProfileProtected_; }

  // Refills the list and selects name when it is listed (else the first profile).
  void ReloadProfiles(const std::string& name);
  void ActiveProfileChange();
  void ActionChanged();

  void bOKClick();
  void bNewOKClick();
  void bRenameClick();
  void bDeleteClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool IsListed(const std::string& name) const;
  bool PasswordMatches(const QString& typed) const;

  std::unique_ptr<Ui::TfrProfile> ui;
  std::vector<std::string> profiles_;  // the names behind the items of cbProfiles
  std::string SelectedProfile_;
  bool ProfileProtected_ = false;
};

// How a window runs the profile dialog: true when the user confirmed a profile. The program
// runs it modally; tests drive the dialog themselves.
using ProfileDialogRunner = std::function<bool(TfrProfile&)>;
bool ExecProfileDialog(TfrProfile& dialog);
