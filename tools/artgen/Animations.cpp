// The two animations: the bubble tubes beside the cards and the record
// changer behind the arch.
//
// Bubbles move along fixed lanes. In every lane the bubbles follow each other
// at a fixed spacing and rise by one spacing over the whole cycle of frames;
// a bubble leaving at the top comes back at the bottom after a length that is
// a whole number of spacings. So the frame after the last is the first one
// again, and the loop runs without a jump. A bubble's size and sideways wobble depend only on its
// height, which keeps the loop seamless too.

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>
#include <utility>

#include "artgen/ArtKit.h"
#include "artgen/Pictures.h"

namespace art {

namespace {

struct Lane {
    double x;       // offset from the tube's centre line
    int spacing;    // pixels between bubbles; divides 264
    double radius;  // at the bottom of the tube
    double phase;
};

void DrawChromeCap(QPainter& p, const QRectF& box, const Theme& theme) {
    QPainterPath cap;
    cap.addRoundedRect(box, 3.0, 3.0);
    SoftShadow(p, cap, QPointF(0, 1.5), 2, QColor(0, 0, 0), 120);
    if (theme.darkChrome) {
        QLinearGradient g(box.topLeft(), box.topRight());
        g.setColorAt(0.0, QColor(30, 32, 44));
        g.setColorAt(0.3, QColor(160, 166, 190));
        g.setColorAt(0.6, QColor(56, 60, 80));
        g.setColorAt(1.0, QColor(20, 22, 30));
        p.fillPath(cap, g);
    } else {
        FillChromeHorizontal(p, cap, box);
    }
    p.setPen(QPen(QColor(0, 0, 0, 150), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cap);
    // Rings turned into the cap.
    p.setPen(QPen(QColor(0, 0, 0, 70), 0.8));
    for (double y = box.top() + 4; y < box.bottom() - 2; y += 4)
        p.drawLine(QPointF(box.left() + 1, y), QPointF(box.right() - 1, y));
}

void DrawTubeFrame(QPainter& p, double w, double h, int frame, int frames, const Theme& theme) {
    const double cx = w / 2.0;
    const double glassTop = 14.0, glassBottom = h - 14.0;
    const QRectF glass(cx - 10.5, glassTop - 4.0, 21.0, glassBottom - glassTop + 8.0);
    QPainterPath tube;
    tube.addRoundedRect(glass, 10.0, 10.0);

    SoftShadow(p, tube, QPointF(1.5, 2.0), 3, QColor(0, 0, 0), 130);
    // The liquid glows from a lamp hidden in the foot of the tube.
    QLinearGradient liquid(glass.topLeft(), glass.bottomLeft());
    liquid.setColorAt(0.0, theme.liquidTop.darker(130));
    liquid.setColorAt(0.35, theme.liquidTop);
    liquid.setColorAt(0.8, theme.liquidBottom);
    liquid.setColorAt(1.0, theme.liquidBottom.lighter(120));
    p.fillPath(tube, liquid);
    QLinearGradient core(glass.topLeft(), glass.topRight());
    core.setColorAt(0.0, QColor(0, 0, 0, 120));
    core.setColorAt(0.3, QColor(0, 0, 0, 0));
    core.setColorAt(0.5, QColor(255, 255, 255, 40));
    core.setColorAt(0.7, QColor(0, 0, 0, 0));
    core.setColorAt(1.0, QColor(0, 0, 0, 140));
    p.fillPath(tube, core);

    p.save();
    p.setClipPath(tube);
    static const Lane lanes[] = {
        {-4.0, 44, 1.7, 0.0}, {3.5, 66, 2.3, 1.7}, {0.0, 33, 1.2, 3.1},
        {-1.5, 88, 3.0, 4.4}, {4.5, 24, 1.4, 2.2},
    };
    // Every spacing above divides 264; the wrap length is the first multiple
    // of it that covers the glass, so no bubble reappears in sight.
    const double length = 264.0 * std::ceil((glassBottom - glassTop + 16.0) / 264.0);
    for (const Lane& lane : lanes) {
        const double step = static_cast<double>(lane.spacing) / frames;
        for (double base = 0; base < length; base += lane.spacing) {
            double pos = std::fmod(base + lane.phase * 10.0 + frame * step, length);
            // pos counts upwards from the bottom of the glass.
            const double y = glassBottom + 2.0 - pos;
            if (y < glassTop - 6 || y > glassBottom + 6)
                continue;
            const double rise = std::clamp(pos / (glassBottom - glassTop), 0.0, 1.0);
            const double r = lane.radius * (0.8 + 0.7 * rise);
            const double x = cx + lane.x + 1.3 * std::sin(pos * 0.09 + lane.phase);
            QRadialGradient b(QPointF(x - r * 0.3, y - r * 0.3), r * 1.3);
            QColor inside = theme.bubble;
            inside.setAlpha(60);
            QColor rim = theme.bubble;
            rim.setAlpha(230);
            b.setColorAt(0.0, inside);
            b.setColorAt(0.7, inside);
            b.setColorAt(1.0, rim);
            p.setPen(QPen(rim, 0.6));
            p.setBrush(b);
            p.drawEllipse(QPointF(x, y), r, r);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 220));
            p.drawEllipse(QPointF(x - r * 0.35, y - r * 0.4), r * 0.3, r * 0.3);
        }
    }
    p.restore();

    // Glass: a bright streak on the left, a thin reflected one on the right.
    QLinearGradient streak(QPointF(glass.left() + 3, 0), QPointF(glass.left() + 8, 0));
    streak.setColorAt(0.0, QColor(255, 255, 255, 0));
    streak.setColorAt(0.4, QColor(255, 255, 255, 150));
    streak.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(glass.left() + 3, glass.top() + 6, 5, glass.height() - 12), streak);
    p.fillRect(QRectF(glass.right() - 4.5, glass.top() + 10, 1.2, glass.height() - 20),
               QColor(255, 255, 255, 70));
    p.setPen(QPen(QColor(0, 0, 0, 160), 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tube);

    DrawChromeCap(p, QRectF(cx - 13.5, 1.0, 27.0, 15.0), theme);
    DrawChromeCap(p, QRectF(cx - 13.5, h - 16.0, 27.0, 15.0), theme);
}

// Where the record and the arm are in each frame of the change.
struct ChangerPose {
    double cx, cy;  // record centre
    double tilt;    // 0 lying flat, 1 standing upright
    double scale;   // smaller as it is carried back into the cabinet
    bool record;    // record visible
    double gx, gy;  // gripper
};

ChangerPose PoseFor(int frame, int frames, double w, double h) {
    // The table is laid out for ten frames; other counts sample it.
    static const ChangerPose table[10] = {
        {0.47, 0.80, 0.00, 1.00, true, 0.86, 0.42},  // record on the turntable, arm parked
        {0.47, 0.80, 0.00, 1.00, true, 0.68, 0.60},  // arm swings in
        {0.47, 0.79, 0.00, 1.00, true, 0.47, 0.77},  // gripper on the spindle
        {0.48, 0.68, 0.18, 1.00, true, 0.48, 0.66},  // lifted
        {0.49, 0.58, 0.45, 1.00, true, 0.49, 0.56},  // turning
        {0.50, 0.50, 0.75, 0.98, true, 0.50, 0.48},
        {0.51, 0.43, 1.00, 0.95, true, 0.51, 0.41},  // upright
        {0.62, 0.33, 1.00, 0.82, true, 0.62, 0.31},  // carried away
        {0.80, 0.20, 1.00, 0.64, true, 0.80, 0.19},
        {0.47, 0.80, 0.00, 1.00, false, 0.86, 0.42},  // empty turntable, arm parked
    };
    int index = frames <= 1 ? 0 : static_cast<int>(std::lround(frame * 9.0 / (frames - 1)));
    ChangerPose pose = table[std::clamp(index, 0, 9)];
    pose.cx *= w;
    pose.cy *= h;
    pose.gx *= w;
    pose.gy *= h;
    return pose;
}

void DrawRecord(QPainter& p, const ChangerPose& pose, double radius, const Theme& theme) {
    const double rx = radius * pose.scale;
    const double flat = 0.26;
    const double ry = rx * (flat + (1.0 - flat) * pose.tilt);
    const QPointF c(pose.cx, pose.cy);
    QPainterPath disc;
    disc.addEllipse(c, rx, ry);
    SoftShadow(p, disc, QPointF(2, 3), 3, QColor(0, 0, 0), 140);
    if (pose.tilt < 0.5) {
        // The edge of the disc shows under it while it lies nearly flat.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(8, 8, 10));
        p.drawEllipse(c + QPointF(0, 1.6), rx, ry);
    }
    QRadialGradient vinyl(c, rx);
    vinyl.setColorAt(0.0, QColor(40, 38, 42));
    vinyl.setColorAt(1.0, QColor(12, 12, 14));
    p.setPen(QPen(QColor(70, 70, 76), 0.6));
    p.setBrush(vinyl);
    p.drawEllipse(c, rx, ry);
    p.setBrush(Qt::NoBrush);
    for (double k = 0.42; k < 0.97; k += 0.07) {
        p.setPen(QPen(QColor(255, 255, 255, 14 + static_cast<int>(k * 12)), 0.5));
        p.drawEllipse(c, rx * k, ry * k);
    }
    // Two wedges of light lie across the grooves.
    p.save();
    p.setClipPath(disc);
    p.translate(c);
    p.scale(1.0, ry / rx);
    QConicalGradient sheen(QPointF(0, 0), 45);
    sheen.setColorAt(0.00, QColor(255, 255, 255, 60));
    sheen.setColorAt(0.08, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.42, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.50, QColor(255, 255, 255, 50));
    sheen.setColorAt(0.58, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.92, QColor(255, 255, 255, 0));
    sheen.setColorAt(1.00, QColor(255, 255, 255, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(QPointF(0, 0), rx, rx);
    p.restore();
    // Label.
    const QColor label = theme.darkChrome ? QColor(230, 40, 190) : QColor(196, 28, 34);
    QRadialGradient lg(c, rx * 0.33);
    lg.setColorAt(0.0, label.lighter(130));
    lg.setColorAt(1.0, label.darker(130));
    p.setPen(QPen(QColor(0, 0, 0, 120), 0.5));
    p.setBrush(lg);
    p.drawEllipse(c, rx * 0.33, ry * 0.33);
    p.setPen(QPen(QColor(255, 236, 200, 170), 0.6));
    p.drawLine(QPointF(c.x() - rx * 0.18, c.y() - ry * 0.12),
               QPointF(c.x() + rx * 0.18, c.y() - ry * 0.12));
    p.drawLine(QPointF(c.x() - rx * 0.12, c.y() + ry * 0.12),
               QPointF(c.x() + rx * 0.12, c.y() + ry * 0.12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 10, 10));
    p.drawEllipse(c, 1.5 * pose.scale, 1.5 * pose.scale * (ry / rx) + 0.4);
}

void DrawInterior(QPainter& p, double w, double h, const Theme& theme) {
    QRadialGradient glow(QPointF(w / 2, h * 0.25), h * 0.9);
    if (theme.darkChrome) {
        glow.setColorAt(0.0, QColor(60, 30, 110));
        glow.setColorAt(0.6, QColor(18, 10, 40));
        glow.setColorAt(1.0, QColor(4, 4, 12));
    } else {
        glow.setColorAt(0.0, QColor(255, 186, 96));
        glow.setColorAt(0.45, QColor(170, 70, 30));
        glow.setColorAt(1.0, QColor(40, 10, 6));
    }
    p.fillRect(QRectF(0, 0, w, h), glow);
    // Fluting on the back wall.
    for (double x = 4; x < w; x += 8) {
        QLinearGradient flute(QPointF(x, 0), QPointF(x + 8, 0));
        flute.setColorAt(0.0, QColor(0, 0, 0, 40));
        flute.setColorAt(0.5, QColor(255, 255, 255, 22));
        flute.setColorAt(1.0, QColor(0, 0, 0, 40));
        p.fillRect(QRectF(x, 0, 8, h * 0.72), flute);
    }
    // Inner shadow of the window's frame.
    QLinearGradient top(QPointF(0, 0), QPointF(0, 10));
    top.setColorAt(0.0, QColor(0, 0, 0, 170));
    top.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, 0, w, 10), top);
}

void DrawTurntable(QPainter& p, double w, double h, double radius, const Theme& theme) {
    const QPointF c(w * 0.47, h * 0.80);
    const double rx = radius * 1.06, ry = rx * 0.26;
    // The platter throws a soft oval shadow onto the floor of the cabinet;
    // then its chrome side, one solid band from end to end (the top and
    // bottom ovals and the band between them, united), then the mat.
    const QColor dark = theme.darkChrome ? QColor(0, 0, 12) : QColor(16, 4, 0);
    QRadialGradient shadow(QPointF(0, 0), 1.0);
    for (const auto& [at, alpha] : {std::pair{0.0, 160}, {0.7, 100}, {1.0, 0}}) {
        QColor stop = dark;
        stop.setAlpha(alpha);
        shadow.setColorAt(at, stop);
    }
    p.save();
    p.translate(c + QPointF(2, 8));
    p.scale(rx + 8, ry + 6);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(0, 0), 1.0, 1.0);
    p.restore();
    QPainterPath top, band, bottom;
    top.addEllipse(c, rx, ry);
    band.addRect(QRectF(c.x() - rx, c.y(), 2 * rx, 5));
    bottom.addEllipse(c + QPointF(0, 5), rx, ry);
    const QPainterPath side = top.united(band).united(bottom);
    QRectF sideBox(c.x() - rx, c.y(), 2 * rx, 10);
    FillChromeHorizontal(p, side, sideBox);
    p.setPen(QPen(QColor(0, 0, 0, 120), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(side);
    QRadialGradient mat(c, rx);
    mat.setColorAt(0.0, QColor(70, 66, 66));
    mat.setColorAt(0.9, QColor(36, 34, 36));
    mat.setColorAt(1.0, QColor(150, 150, 156));
    p.setPen(QPen(QColor(210, 210, 220), 0.8));
    p.setBrush(mat);
    p.drawEllipse(c, rx, ry);
    // Spindle.
    QPainterPath spindle;
    spindle.addRoundedRect(QRectF(c.x() - 1.3, c.y() - 9, 2.6, 9.5), 1.2, 1.2);
    FillChromeHorizontal(p, spindle, QRectF(c.x() - 1.3, 0, 2.6, 1));
}

void DrawArm(QPainter& p, double w, double h, const ChangerPose& pose, const Theme& theme) {
    const QPointF pivot(w * 0.90, h * 0.07);
    const QPointF grip(pose.gx, pose.gy);
    QPainterPath rod;
    rod.moveTo(pivot);
    rod.lineTo(grip);
    QPainterPathStroker s;
    s.setWidth(5.0);
    s.setCapStyle(Qt::RoundCap);
    const QPainterPath body = s.createStroke(rod);
    SoftShadow(p, body, QPointF(2, 2), 2, QColor(0, 0, 0), 120);
    const QRectF box = body.boundingRect();
    if (theme.darkChrome) {
        p.fillPath(body, QColor(140, 146, 170));
    } else {
        FillChrome(p, body, box);
    }
    p.setPen(QPen(QColor(0, 0, 0, 150), 0.7));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    // Highlight along the rod.
    p.setPen(QPen(QColor(255, 255, 255, 170), 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pivot + QPointF(-1, -1), grip + QPointF(-1, -1));
    // Pivot boss and gripper head.
    auto boss = [&](QPointF at, double r) {
        QRadialGradient g(at + QPointF(-r * 0.4, -r * 0.4), r * 1.5);
        g.setColorAt(0.0, QColor(255, 255, 255));
        g.setColorAt(0.6, QColor(150, 150, 160));
        g.setColorAt(1.0, QColor(60, 56, 60));
        p.setPen(QPen(QColor(0, 0, 0, 170), 0.7));
        p.setBrush(g);
        p.drawEllipse(at, r, r);
    };
    // The arm hangs from a bracket in the roof of the cabinet.
    QPainterPath bracket;
    bracket.addRoundedRect(QRectF(pivot.x() - 4.5, -2, 9, pivot.y() + 2), 2, 2);
    FillChromeHorizontal(p, bracket, QRectF(pivot.x() - 4.5, 0, 9, 1));
    p.setPen(QPen(QColor(0, 0, 0, 150), 0.7));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bracket);
    boss(pivot, 6.0);
    boss(grip, 4.2);
}

}  // namespace

QImage BubbleTubes(const QImage& background, int frames, const Theme& theme) {
    const double w = Width(background);
    const double h = Height(background);
    return Frames(background, frames,
                  [&](QPainter& p, int f) { DrawTubeFrame(p, w, h, f, frames, theme); });
}

QImage RecordChanger(int frameWidth, int frameHeight, int frames, const Theme& theme) {
    const double w = frameWidth, h = frameHeight;
    const double radius = std::min(w * 0.40, h * 0.36);
    const QImage blank = NewCanvas(frameWidth, frameHeight);
    return Frames(blank, frames, [&](QPainter& p, int f) {
        const ChangerPose pose = PoseFor(f, frames, w, h);
        DrawInterior(p, w, h, theme);
        DrawTurntable(p, w, h, radius, theme);
        if (pose.record)
            DrawRecord(p, pose, radius, theme);
        DrawArm(p, w, h, pose, theme);
    });
}

}  // namespace art
