/*
 * Presents the regions of a picture widget to assistive technology as child interfaces. The
 * installed factory wraps a picture in one interface, which makes a child for a region when it is
 * first asked for and keeps only the id that QAccessible gave it. A child stores an index, not the
 * region: each query fetches the widget's current list, so names and checked states follow the
 * provider. A press travels back through the widget as an ordinary click in the region's middle.
 */
#include "controls/PictureAccessibility.h"

#include "controls/BitmapPicture.h"

#include <QAccessibleWidget>
#include <QHash>

namespace codeconv {

namespace {

// A region that a screen reader can press as the mouse clicks it.
class RegionAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RegionAccessible(QAccessibleInterface* picture, BitmapPicture* widget, int index)
        : m_picture(picture), m_widget(widget), m_index(index) {}

    // The widget is tested first because regions() dereferences it. The index can also go stale,
    // since the provider may return a shorter list than when this child was made.
    bool isValid() const override { return m_widget && m_index < regions().size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_picture->window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_picture; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    // The cast matters because the result is a void pointer: with two base classes, the action
    // part lies at a different address from the object itself.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        return isValid() ? QStringList{pressAction()} : QStringList{};
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && isValid()) {
            m_widget->clickRegion(m_index);
        }
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) {
            return {};
        }
        switch (t) {
        case QAccessible::Name:
            return region().name;
        case QAccessible::Description:
            return region().description;
        default:
            return {};
        }
    }

    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect r = region().rect;
        // Region rectangles are in the picture's coordinates, while assistive technology expects
        // screen coordinates.
        return QRect(m_widget->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override {
        return isValid() && region().checkable ? QAccessible::CheckBox : QAccessible::Button;
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (isValid()) {
            s.checkable = region().checkable;
            s.checked = region().checked;
        }
        return s;
    }

private:
    QList<AccessibleRegion> regions() const { return m_widget->accessibleRegions(); }
    // Call only after isValid(), as at() requires an index inside the list.
    AccessibleRegion region() const { return regions().at(m_index); }

    QAccessibleInterface* m_picture;
    // Becomes null when the widget is destroyed, which turns isValid() false for a child that
    // outlives it.
    QPointer<BitmapPicture> m_widget;
    int m_index;
};

class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(BitmapPicture* picture)
        : QAccessibleWidget(picture, QAccessible::Graphic) {}

    int childCount() const override {
        return static_cast<int>(picture()->accessibleRegions().size());
    }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        auto it = m_children.find(index);
        if (it == m_children.end()) {
            auto* region =
                new RegionAccessible(const_cast<PictureAccessible*>(this), picture(), index);
            // Registering hands the child to QAccessible's cache, so it is released by id in the
            // destructor and never deleted directly.
            it = m_children.insert(index, QAccessible::registerAccessibleInterface(region));
        }
        return QAccessible::accessibleInterface(*it);
    }

    // Finds only children that child() has already made; for others the answer is -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
            if (QAccessible::accessibleInterface(*it) == child) {
                return it.key();
            }
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = picture()->mapFromGlobal(QPoint(x, y));
        const QList<AccessibleRegion> regions = picture()->accessibleRegions();
        // Where regions overlap, the first in the provider's order wins.
        for (int i = 0; i < regions.size(); ++i) {
            if (regions[i].rect.contains(local)) {
                return child(i);
            }
        }
        return nullptr;
    }

    // The children hold a plain pointer to this interface, so they must go with it.
    ~PictureAccessible() override {
        for (QAccessible::Id id : std::as_const(m_children)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

private:
    BitmapPicture* picture() const { return static_cast<BitmapPicture*>(widget()); }

    // Child ids by region index, filled lazily from the const child(). An entry stays when the
    // list shrinks; its child then reports itself invalid.
    mutable QHash<int, QAccessible::Id> m_children;
};

QAccessibleInterface* PictureFactory(const QString&, QObject* object) {
    if (auto* picture = qobject_cast<BitmapPicture*>(object)) {
        return new PictureAccessible(picture);
    }
    // Null tells Qt that this factory does not handle the object, so it goes on looking elsewhere.
    return nullptr;
}

} // namespace

void InstallPictureAccessibility() {
    // The static's initializer runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(PictureFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace codeconv
