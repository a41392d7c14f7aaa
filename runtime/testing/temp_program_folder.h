#pragma once
// Test fixture: an empty temporary program folder for each test, with helpers to write and
// read files in it. The folder is put back to the executable's folder afterwards.
#include "core/program_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rt::testing {

class TempProgramFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        rt::ProgramFolder::setPath(m_dir.path());
    }
    void TearDown() override { rt::ProgramFolder::setPath({}); }

    QString folder() const { return QDir::cleanPath(m_dir.path()); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Writes a file below the folder, creating its sub-folders.
    void write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray read(const QString &name) const
    {
        QFile f(m_dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
};

} // namespace rt::testing
