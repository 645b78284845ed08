/*
 * Shows information boxes without making the caller wait, one open box per title: m_open finds the
 * box by its title, and a repeat only raises its count until closing removes the entry.
 */
#include "ui/NoticeBoxes.h"

#include <QMessageBox>

NoticeBoxes::~NoticeBoxes() {
    for (auto& [title, open] : m_open) {
        delete open.box;
    }
}

void NoticeBoxes::show(const QString& text, const QString& title, QWidget* parent) {
    if (const auto found = m_open.find(title); found != m_open.end() && found->second.box) {
        Open& open = found->second;
        // Counted from 0: the second call shows 1 more time, the third 2; the repeat's own text is
        // not shown.
        open.box->setInformativeText(repeatLine(++open.repeats));
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    // Forgotten as it closes, so that the next one of its title opens a box of its own.
    connect(box, &QDialog::finished, this, [this, title, box] {
        // Erased before closed is emitted, so a show called from there opens a new box.
        m_open.erase(title);
        box->deleteLater();
        emit closed();
    });
    m_open[title] = Open{box, 0};
    box->show();
    emit opened(box);
}

QString NoticeBoxes::repeatLine(int repeats) {
    return repeats == 1 ? tr("And 1 More Time Since This Box Opened .")
                        : tr("And %1 More Times Since This Box Opened .").arg(repeats);
}
