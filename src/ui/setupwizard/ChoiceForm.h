/*
 * Creates the widgets and layout of a simple choice page and keeps plain pointers to them. A page
 * calls setup once, then sets the texts itself, since setup leaves labels and buttons blank. The
 * page given to setup is the parent of the widgets, so the struct owns nothing and may be deleted
 * on its own.
 */
#pragma once

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

// The form the two-choice wizard pages share: notices, a line and two radio
// buttons of one group, the first checked.
struct WizardChoiceForm {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    // Stays null when setup is called without a second label, so such a page must not touch it.
    QLabel* label_2 = nullptr;
    QFrame* line = nullptr;
    QRadioButton* defaultSettingsRadioButton = nullptr;
    QRadioButton* previousSettingsRadioButton = nullptr;
    QButtonGroup* buttonGroup = nullptr;

    void setup(QWidget* page, const char* objectName, bool secondLabel)
    {
        // A name the page already has is kept.
        if (page->objectName().isEmpty())
            page->setObjectName(QLatin1String(objectName));
        page->resize(400, 300);
        verticalLayout = new QVBoxLayout(page);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        label = new QLabel(page);
        label->setObjectName(QStringLiteral("label"));
        label->setWordWrap(true);
        verticalLayout->addWidget(label);
        if (secondLabel) {
            label_2 = new QLabel(page);
            label_2->setObjectName(QStringLiteral("label_2"));
            label_2->setWordWrap(true);
            verticalLayout->addWidget(label_2);
        }
        line = new QFrame(page);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout->addWidget(line);
        // The group makes the two buttons exclusive: checking one unchecks the other, so a page
        // needs to read only one of them.
        buttonGroup = new QButtonGroup(page);
        buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
        defaultSettingsRadioButton = new QRadioButton(page);
        defaultSettingsRadioButton->setObjectName(QStringLiteral("defaultSettingsRadioButton"));
        defaultSettingsRadioButton->setChecked(true);
        previousSettingsRadioButton = new QRadioButton(page);
        previousSettingsRadioButton->setObjectName(QStringLiteral("previousSettingsRadioButton"));
        buttonGroup->addButton(defaultSettingsRadioButton);
        buttonGroup->addButton(previousSettingsRadioButton);
        verticalLayout->addWidget(defaultSettingsRadioButton);
        verticalLayout->addWidget(previousSettingsRadioButton);
        // Takes the spare height, so the rows stay together at the top.
        verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    }
};
