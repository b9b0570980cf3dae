#include "QtSingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace passerelle::gui {

namespace {

// Where the lock file goes: the runtime folder the system empties at each boot (so that no lock
// outlives a crash of the PC), the temporary one otherwise.
QString lockFolder() {
    auto folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

} // namespace

QtSingleInstance::QtSingleInstance(const std::string& settingsFolder) {
    const auto hash = QCryptographicHash::hash(QByteArray::fromStdString(settingsFolder),
                                               QCryptographicHash::Sha256)
                          .toHex()
                          .left(16);
    name_ = QStringLiteral("passerelle-") + QString::fromLatin1(hash);
}

bool QtSingleInstance::becomeTheOne(std::function<void()> calledAgain) {
    lock_ = std::make_unique<QLockFile>(lockFolder() + QLatin1Char('/') + name_ +
                                        QStringLiteral(".lock"));
    // Never taken as stale for its age: only a lock whose program is gone is.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError) {
            QLocalSocket other;
            other.connectToServer(name_);
            if (other.waitForConnected(2000)) {
                other.write("front\n");
                other.waitForBytesWritten(2000);
                other.disconnectFromServer();
            }
            lock_.reset();
            return false;
        }
        // A lock that cannot be made at all (no writable folder) must not keep the program
        // from running at a meeting: it runs, unguarded.
        lock_.reset();
        return true;
    }
    // The lock is ours: a socket left by a program that died is ours to replace.
    QLocalServer::removeServer(name_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&server_, &QLocalServer::newConnection, &server_,
                     [this, calledAgain = std::move(calledAgain)] {
                         while (auto* caller = server_.nextPendingConnection()) {
                             QObject::connect(caller, &QLocalSocket::disconnected, caller,
                                              &QObject::deleteLater);
                             calledAgain();
                         }
                     });
    server_.listen(name_);
    return true;
}

} // namespace passerelle::gui
