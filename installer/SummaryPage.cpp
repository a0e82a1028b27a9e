/*
 * Builds the summary page from the engine's state: product and install mode, the shortened
 * destination, the group folder or a note that none was chosen, and the space needed against the
 * space free. FreeSpaceFor walks up from the destination to its nearest existing folder, since the
 * destination may not exist yet. It then asks QStorageInfo for the bytes available there.
 */
#include "installer/SummaryPage.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>

#include <filesystem>

#include "installer/SetupEngine.h"
#include "installer/WizardUtils.h"

namespace ov {

int64_t FreeSpaceFor(const std::string& path) {
  std::filesystem::path existing = std::filesystem::path(path);
  std::error_code error;
  // Example: for /home/u/apps/reader where only /home/u exists, the loop drops reader, then apps,
  // and measures /home/u. An error from exists counts as not existing.
  while (!existing.empty() && !std::filesystem::exists(existing, error))
    existing = existing.parent_path();
  const QStorageInfo disk(QString::fromStdString(existing.string()));
  return disk.isValid() ? disk.bytesAvailable() : -1;
}

TSummery::TSummery(SetupEngine& engine, QWidget* parent)
    : TWizardPage(PageKind::Summary, engine, "Summery", parent) {
  const SetupInf& inf = engine.Inf;
  const bool update = engine.InstallMode == kUpdateMode;
  AddTitle(QString::fromStdString(inf.Name + " " + inf.Version), "WizTitle");
  AddTitle(QString::fromStdString(engine.InstallMode), "SetupType1");
  AddText("Setup now has enough information to complete the installation. If the information "
          "displayed is not correct, click Back to make changes.",
          "Label1", 360);
  AddText("The program files will be installed to", "Label4");
  AddText(QString::fromStdString(ShortenPath(engine.DestDir, 35)), "Destlabel")
      ->setStyleSheet("font-weight: bold;");
  AddText(QString::fromStdString(engine.ProgGroup.empty()
                                     ? "No group folder was selected so no icons for " + inf.Name +
                                           " will be created."
                                     : inf.Name + " icons will be installed into the following "
                                                  "group folder"),
          "Label3", 360);
  AddText(QString::fromStdString(engine.ProgGroup), "GrouLabel")->setStyleSheet("font-weight: bold;");
  // Unknown free space (-1) shows as 0 Kb. It also keeps Install disabled, being below any
  // non-negative size.
  const int64_t free = FreeSpaceFor(engine.DestDir);
  // Bytes are divided by 1024 with the remainder dropped: 1536000 bytes shows as 1500 Kb.
  AddText(QString::fromStdString("Installation reguires " + FormatThousands(engine.TotalSize / 1024) +
                                 " Kb of disk space."),
          "info1");
  AddText(QString::fromStdString("There is " + FormatThousands(std::max<int64_t>(free, 0) / 1024) +
                                 " Kb of free disk space."),
          "info2");
  AddText(update ? "Click Update to continue setup or click Cancel to exit Setup"
                 : "Click Install to continue setup or click Cancel to exit Setup",
          "Label2", 360);
  Content()->addStretch(1);
  AddLogo();
  AddButton("< &Back", kPageBack, "BackBtn");
  InstallBtn = AddButton(update ? "&Update" : "&Install", kPageNext, "InstallBtn");
  InstallBtn->setDefault(true);
  // Equal counts as enough: Install is enabled once the free bytes reach TotalSize.
  InstallBtn->setEnabled(free >= engine.TotalSize);
  AddButton("&Cancel", kPageCancel, "CancelBtn");
  FinishLayout();
}

}  // namespace ov
