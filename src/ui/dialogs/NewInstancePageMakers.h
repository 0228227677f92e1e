#pragma once

#include "core/Installable.h"

#include <QList>
#include <QString>

#include <functional>

class BasePage;
class NewInstanceDialog;

// One source page of the new instance dialog: its id and how it is made.
struct NewInstancePageMaker {
    QString id;
    std::function<BasePage*(NewInstanceDialog* dialog)> make;
};

// The source pages the new instance dialog offers. The default lists the pages
// built into the program; tests install their own.
class NewInstancePageMakers : public Installable<NewInstancePageMakers> {
public:
    virtual ~NewInstancePageMakers() = default;

    // Makers of the pages "vanilla", "import", "flame" and "modrinth", each
    // when present; the dialog puts them in that order.
    virtual QList<NewInstancePageMaker> makers() const;
};
