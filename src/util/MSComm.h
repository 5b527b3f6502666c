#pragma once

#include <QObject>

// Stand-in for the serial-port communications control: it opens no port and raises its event
// only when asked to.
class MSComm : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void OnComm();
};
