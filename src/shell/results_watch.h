#pragma once
// The results box follows the network: after every key or click the program takes (in a dialog, the
// spreadsheet, a graphics window or a menu) and after every command, the last run's results are asked
// whether they still belong to the network, and shown out of date ("SIM") at once when they do not.
#include <QObject>

class ResultsWatch : public QObject {
public:
    ResultsWatch();
    ~ResultsWatch() override;
    // Asks now (a command has just ended).
    static void Check();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pending_ = false;
    void checkLater();
};
