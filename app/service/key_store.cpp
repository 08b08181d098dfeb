// app/service key store on QtKeychain.
#include "app/service/key_store.h"

#include <qt6keychain/keychain.h>

#include <QPromise>

#include <memory>

namespace zrv::app {

namespace {

const QString SERVICE_NAME = QStringLiteral("Vantorelle");

template<typename JobType>
JobType* newJob(const QString& key)
{
    auto* job = new JobType(SERVICE_NAME);
    job->setAutoDelete(true);
    // A plain-text copy of a secret in a settings file is never acceptable.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Settles the promise when the job finishes: onSuccess on success, none or
// success for an entry that is not there when missingIsSuccess, else a
// KeyStoreError with the job's text.
template<typename T, typename JobType, typename OnSuccess>
QFuture<T> runJob(JobType* job, bool missingIsSuccess, OnSuccess onSuccess)
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QObject::connect(job, &QKeychain::Job::finished, [promise, missingIsSuccess, onSuccess](QKeychain::Job* done) {
        const QKeychain::Error error = done->error();
        if (error == QKeychain::NoError || (missingIsSuccess && error == QKeychain::EntryNotFound)) {
            onSuccess(*promise, static_cast<JobType*>(done), error == QKeychain::NoError);
        } else {
            promise->setException(std::make_exception_ptr(KeyStoreError(done->errorString())));
        }
        promise->finish();
    });
    job->start();
    return promise->future();
}

} // namespace

KeyStoreError::KeyStoreError(const QString& text)
    : std::runtime_error(text.toStdString())
{
}

QFuture<std::optional<QString>> SecretServiceKeyStore::read(const QString& key)
{
    auto* job = newJob<QKeychain::ReadPasswordJob>(key);
    return runJob<std::optional<QString>>(job, true,
        [](QPromise<std::optional<QString>>& promise, QKeychain::ReadPasswordJob* done, bool found) {
            promise.addResult(found ? std::optional<QString>(done->textData()) : std::nullopt);
        });
}

QFuture<void> SecretServiceKeyStore::write(const QString& key, const QString& value)
{
    auto* job = newJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    return runJob<void>(job, false, [](QPromise<void>&, QKeychain::WritePasswordJob*, bool) {});
}

QFuture<void> SecretServiceKeyStore::remove(const QString& key)
{
    auto* job = newJob<QKeychain::DeletePasswordJob>(key);
    return runJob<void>(job, true, [](QPromise<void>&, QKeychain::DeletePasswordJob*, bool) {});
}

KeyStore& platformKeyStore()
{
    static SecretServiceKeyStore store;
    return store;
}

} // namespace zrv::app
