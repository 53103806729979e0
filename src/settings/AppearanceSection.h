#pragma once

// The floating widget's style (dark or light) and accent theme.

#include "settings/SectionPage.h"

namespace orvanta {

class ChipGroup;

class AppearanceSection : public SectionPage {
    Q_OBJECT

public:
    explicit AppearanceSection(SettingsServices &services, QWidget *parent = nullptr);

protected:
    void build(QVBoxLayout *column) override;

private:
    ChipGroup *m_chips;
};

} // namespace orvanta
