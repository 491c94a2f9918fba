// The Qt Core and Qt Widgets headers most of our window code includes,
// precompiled once per build folder (OMBREL_PCH).
#include "pch/QtCoreHeaders.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
