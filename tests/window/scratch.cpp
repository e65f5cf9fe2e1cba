/*
 * Probes the real window and prints measurements with qDebug; the one check that can fail the run
 * is that the window shows. It goes through tiny client sizes, then tracks the drag lines pixel by
 * pixel before and after a plot, and last compares the printed x labels with a copy painted here.
 * The label part relies on the plot made in the second tracking pass.
 */
#include <QtTest>
#include <QFontMetricsF>
#include <QPainter>
#include "window_driver.h"
using namespace window_test;
class Scratch : public QObject { Q_OBJECT
private slots:
void run() {
  QApplication::setQuitOnLastWindowClosed(false);
  Window w; QVERIFY(w.Show());
  auto& f = w.Form();
  for (QSize sz : {QSize(300,0), QSize(1,0), QSize(2,2), QSize(3,3)}) {
    bool ok = w.ResizeClient(sz);
    qDebug() << sz << ok << "form" << f.size() << "canvas" << w.Canvas().size() << "pic" << w.PlotRect() << "menu" << f.menuBar()->height();
  }
  w.ResizeClient(QSize(564,341));
  for (int plotted = 0; plotted < 2; ++plotted) {
  if (plotted) w.Plot();
  // Taken before the press, so a pixel that differs later was changed by the drag.
  QImage before = w.Screen();
  int bad=0, badr=0;
  w.Press(QPoint(10,10));
  for (int px=1; px<450; ++px) {
     w.Move(QPoint(px, 100));
     QImage now = w.Screen();
     // Row 5 is far from the pointer's row 100, so a change there comes from the vertical line. An
     // unchanged pixel counts as a miss, and the first two misses search two columns either side
     // for where the line went.
     if (At(now, px, 5) == At(before, px, 5)) { ++bad; if (bad<3) { for (int c=px-2;c<=px+2;++c) if (At(now,c,5)!=At(before,c,5)) qDebug() << "off at" << px << "drawn at" << c << w.Caption().c_str(); } }
  }
  for (int py=1; py<255; ++py) {
     w.Move(QPoint(200, py));
     QImage now = w.Screen();
     if (At(now, 5, py) == At(before, 5, py)) { ++badr; if (badr<3) { for (int c=py-2;c<=py+2;++c) if (At(now,5,c)!=At(before,5,c)) qDebug() << "row off at" << py << "drawn at" << c << w.Caption().c_str(); } }
  }
  w.Release(QPoint(5,5));
  qDebug() << "plotted" << plotted << "bad" << bad << badr;
  }
  // text
  QImage g = w.CanvasGrab();
  auto& pic = w.Picture();
  QImage mine(g.size(), QImage::Format_RGB32); mine.fill(Teal);
  { QPainter p(&mine); QFont font = w.Canvas().TextFont().resolve(w.Canvas().font()); p.setFont(font); p.setPen(QColor(255,255,0));
    QFontMetricsF m(font, &w.Canvas());
    // The texts 0.00 to 4.00 match the window only while the x scale starts at 0 with steps of 1.
    for (int i=0;i<5;++i) { QString t = QString::fromStdString(f.Format(i*1.0, "0.00"));
      double cx = double(pic.Left()) + double(pic.Width())/4*i - double(f.TextWidth(t.toStdString()))*0.5; double cy = double(pic.Top())+double(pic.Height())+double(f.TextHeight("0"))*0.5;
      // drawText takes the baseline, hence the ascent added to the top of the line.
      p.drawText(QPointF(cx/15, cy/15 + m.ascent()), t);
      QRect box = QRectF(cx/15, cy/15, double(f.TextWidth(t.toStdString()))/15, double(f.TextHeight("0"))/15).toAlignedRect().adjusted(-1,-1,1,1);
      // diff counts differing pixels; maxd, the largest channel difference, tells faint shading
      // from displaced glyphs.
      int diff=0, maxd=0; for (int y=box.top(); y<=box.bottom(); ++y) for (int x=box.left(); x<=box.right(); ++x) { QRgb a=At(g,x,y), b=At(mine,x,y); if (a!=b) {++diff; maxd=std::max({maxd, std::abs(qRed(a)-qRed(b)), std::abs(qGreen(a)-qGreen(b)), std::abs(qBlue(a)-qBlue(b))});} }
      qDebug() << t << box << "diff" << diff << maxd << Count(g.copy(box), Yellow);
    }
  }
  g.save("/tmp/canvas.png");
}
};
QTEST_MAIN(Scratch)
#include "scratch.moc"
