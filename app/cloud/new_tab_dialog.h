// app/cloud new tab dialog: a new cloud tab of one of the usable game
// versions, with a screen size filled in from the version and an optional
// name. Closes with the created CloudTab. Qt thread only.
#pragma once

#include "app/cloud/tab_form_parts.h"
#include "app/cloud/cloud_tab.h"
#include "app/cloud/game_catalog.h"
#include "app/cloud/tab_forms.h"

#include <optional>
#include <vector>

namespace zrv::app {

class PasswordField;
class SizeField;
class TabChoiceRow;

class NewTabDialog : public TabFormPage {
    Q_OBJECT
public:
    NewTabDialog(AccountService& account, std::vector<CatalogGame> versions, QWidget* parent = nullptr);

    std::optional<CatalogGame> chosenVersion() const;
    std::optional<QString> tabSizeError() const;
    void fillSizeFromVersion(bool force = false);
    void chooseVersion(const QString& id);
    void submit();

    SizeField* widthField() const { return m_width; }
    SizeField* heightField() const { return m_height; }
    PasswordField* nameEdit() const { return m_name; }
    const std::vector<TabChoiceRow*>& versionRows() const { return m_rows; }
    bool sizesTouched() const { return m_sizes.touched; }
    bool canSubmit() const;
    // The line under the size fields.
    QString sizeLine() const;

private:
    void refresh() override;
    void sizeEdited();

    AccountService& m_account;
    std::vector<CatalogGame> m_versions;
    std::optional<QString> m_selectedId;
    NewTabSizes m_sizes;
    SizeField* m_width = nullptr;
    SizeField* m_height = nullptr;
    PasswordField* m_name = nullptr;
    std::vector<TabChoiceRow*> m_rows;
    QWidget* m_sizeLineHolder = nullptr;
    QWidget* m_buttonHolder = nullptr;
};

} // namespace zrv::app
