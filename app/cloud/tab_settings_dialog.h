// app/cloud tab settings dialog: a tab's name, screen size and game
// version, with carrying the game data over to a version of another MIDlet
// name. Closes with the updated CloudTab. Qt thread only.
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

class TabSettingsDialog : public TabFormPage {
    Q_OBJECT
public:
    TabSettingsDialog(AccountService& account, CloudTab tab, std::vector<CatalogGame> offered, QWidget* parent = nullptr);

    void chooseVersion(const QString& id);
    void setCarry(bool carry);
    void submit();

    SizeField* widthField() const { return m_width; }
    SizeField* heightField() const { return m_height; }
    PasswordField* nameEdit() const { return m_name; }
    const std::vector<TabChoiceRow*>& versionRows() const { return m_rows; }
    // What shows under the version rows: the carry switch, the shared
    // memory line, or nothing.
    enum class CarryLine { none, carrySwitch, sharedMemory };
    CarryLine carryLine() const;
    QString sizeLine() const;

private:
    void buildVersions(QWidget* card);
    void refresh() override;

    AccountService& m_account;
    CloudTab m_tab;
    std::vector<CatalogGame> m_offered;
    std::vector<CatalogGame> m_listed; // the offered versions behind the rows
    std::optional<QString> m_selectedId;
    bool m_carry = false;
    SizeField* m_width = nullptr;
    SizeField* m_height = nullptr;
    PasswordField* m_name = nullptr;
    std::vector<TabChoiceRow*> m_rows;
    QWidget* m_sizeLineHolder = nullptr;
    QWidget* m_carryHolder = nullptr;
    QWidget* m_buttonHolder = nullptr;
};

} // namespace zrv::app
