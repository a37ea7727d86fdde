// The main window's side of the status check and the send: its buttons, the status page and
// the front the flow (core/SendFlow.h) writes to.
#include <QTextCursor>
#include <QTreeWidget>

#include "core/CodePage.h"
#include "core/Platform.h"
#include "flow/Composer.h"
#include "mainwindow/ListEntries.h"
#include "mainwindow/Main.h"
#include "mainwindow/MainWidgets.h"
#include "ui_Main.h"

void TfrMain::bStavClick() { flow_->StatusCheck(); }

void TfrMain::bOdoslatClick() {
  // A NUL could be neither sent nor recorded: the history's text would end at it.
  if (const std::string refusal = MessageRefusal(MessageText()); !refusal.empty()) {
    platform::dialogs().message("Poslik", refusal, platform::MsgKind::Plain, platform::Buttons::Ok);
    return;
  }
  flow_->Send();
}

void TfrMain::bZrusitClick() {
  flow_->CancelAll();
  NotebookPageChange(0);
}

void TfrMain::bOKClick() { NotebookPageChange(0); }

void TfrMain::NotebookPageChange(int page) {
  if (page == 1) {
    ui->pbStav->Restart();
    ui->pbStav->SetActive(true);
    ui->pbStav->show();
    ui->pbStav->repaint();
    ui->bOK->setEnabled(false);
  }
  ui->Notebook->setCurrentIndex(page);
}

void TfrMain::ClearLog() { ui->reLog->clear(); }

void TfrMain::AppendLog(const std::string& text, TLogStyle style) {
  struct Look {
    bool bold;
    QColor color;  // invalid: the pane's own
  };
  Look look{false, QColor()};
  switch (style) {
    case TLogStyle::Plain:
      break;
    case TLogStyle::BoldNavy:
      look = {true, QColor(0, 0, 128)};
      break;
    case TLogStyle::BoldMaroon:
      look = {true, QColor(128, 0, 0)};
      break;
    case TLogStyle::BoldGreen:
      look = {true, QColor(0, 128, 0)};
      break;
    case TLogStyle::Grey:
      look = {false, QColor(128, 128, 128)};
      break;
    case TLogStyle::BoldRed:
      look = {true, QColor(255, 0, 0)};
      break;
    case TLogStyle::Red:
      look = {false, QColor(255, 0, 0)};
      break;
    case TLogStyle::BoldBlack:
      look = {true, QColor(0, 0, 0)};
      break;
    case TLogStyle::Bold:
      look = {true, QColor()};
      break;
    case TLogStyle::BoldGrey:
      look = {true, QColor(128, 128, 128)};
      break;
  }
  QTextCharFormat format;
  if (look.bold) format.setFontWeight(QFont::Bold);
  if (look.color.isValid()) format.setForeground(look.color);
  QTextCursor end(ui->reLog->document());
  end.movePosition(QTextCursor::End);
  end.insertText(ToWidgetText(text), format);
  ui->reLog->setTextCursor(end);
}

// A result has arrived: the focus goes to "OK", so that Enter or Escape leads back.
void TfrMain::SetOKEnabled(bool enabled) {
  ui->bOK->setEnabled(enabled);
  if (enabled) ui->bOK->setFocus();
}

void TfrMain::SetCancelEnabled(bool enabled) { ui->bZrusit->setEnabled(enabled); }

void TfrMain::HideWaitingBar() {
  ui->pbStav->SetActive(false);
  ui->pbStav->hide();
}

void TfrMain::ShowStatusPage() {
  NotebookPageChange(1);
  repaint();
}

std::optional<TPKonto> TfrMain::SelectedAccount() const {
  const int index = ui->cbList->currentIndex();
  if (index < 0) return std::nullopt;
  return ui->cbList->itemData(index).value<TPKonto>();
}

void TfrMain::AddHistoryEntry(const ListEntry& entry) {
  ui->lvHistory->insertTopLevelItem(0, NewListItem(entry));
  SortList(1);
  UpdateCount();
}
