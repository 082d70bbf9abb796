// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/zip_file.h"

#include "export/atomic_file.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <new>
#include <utility>

namespace velmora {

namespace {

// Large parts: zlib's fastest level, which on a sheet's XML deflates several
// times faster than its default for a file about a fifth larger.
constexpr int kChunkLevel = 1;
// Small parts (styles, properties): a few kilobytes, as small as they go.
constexpr int kSmallLevel = 6;
// The most threads a large part is deflated by.
constexpr unsigned kDeflateThreads = 8;

// A raw deflate stream (no zlib header: a zip's entries have none).
class Deflater {
public:
    explicit Deflater(int level)
    {
        // Negative window bits ask zlib for raw deflate with a 32 KiB window. A throw here leaves
        // no object, so the destructor does not run on a stream that was never set up.
        if (deflateInit2(&z_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;
    ~Deflater() { deflateEnd(&z_); }

    // Deflates input on its own into out: with Z_SYNC_FLUSH it ends on a byte
    // boundary without a final block, with Z_FINISH it ends the stream.
    void run(std::string_view input, std::string &out, int flush)
    {
        // The reset lets one Deflater serve many chunks without allocating again, and empties the
        // window, so this run's output cannot refer back to an earlier input.
        if (deflateReset(&z_) != Z_OK)
            throw std::bad_alloc();
        out.resize(deflateBound(&z_, static_cast<uLong>(input.size())) + 16);
        z_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
        z_.avail_in = static_cast<uInt>(input.size());
        std::size_t used = 0;
        for (;;) {
            z_.next_out = reinterpret_cast<Bytef *>(out.data() + used);
            z_.avail_out = static_cast<uInt>(out.size() - used);
            const int r = deflate(&z_, flush);
            used = out.size() - z_.avail_out;
            if (r == Z_STREAM_ERROR)
                throw std::bad_alloc();
            // A full buffer may hide output zlib still holds, so the loop stops only when space is
            // left over. With Z_FINISH the stream must also have reported its end. Z_BUF_ERROR,
            // which only means no progress was possible, is not treated as a failure.
            if (z_.avail_out != 0 && (flush != Z_FINISH || r == Z_STREAM_END))
                break;
            // Growing may move the string; next_out is therefore set again from used at the top of
            // the loop.
            out.resize(out.size() * 2);
        }
        out.resize(used);
        // Kept until the part is written: no room to spare.
        out.shrink_to_fit();
    }

private:
    z_stream z_{};
};

std::uint32_t crcOf(std::string_view bytes)
{
    return static_cast<std::uint32_t>(
        crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef *>(bytes.data()), bytes.size()));
}

void addPiece(DeflatedPart &part, std::uint32_t crc, std::uint64_t size, std::string deflatedBytes)
{
    // Combining needs the undeflated length of the second run of bytes, not its deflated length.
    // The test for an empty part must come before size grows: after an empty head, the next
    // piece's CRC is taken as it is.
    part.crc =
        part.size == 0 ? crc : static_cast<std::uint32_t>(crc32_combine64(part.crc, crc, static_cast<z_off64_t>(size)));
    part.size += size;
    part.compressedSize += deflatedBytes.size();
    part.pieces.push_back(std::move(deflatedBytes));
}

// Little-endian fields of the zip records.
void put16(std::string &s, std::uint32_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

// The low half goes first: 0x04034b50 is written as the bytes 50 4B 03 04.
void put32(std::string &s, std::uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

} // namespace

DeflatedPart deflated(std::string_view bytes)
{
    Deflater d(kSmallLevel);
    std::string out;
    d.run(bytes, out, Z_FINISH);
    DeflatedPart part;
    addPiece(part, crcOf(bytes), bytes.size(), std::move(out));
    return part;
}

// The pool

DeflatePool::DeflatePool() : wanted_(std::clamp(std::thread::hardware_concurrency(), 1u, kDeflateThreads)) {}

DeflatePool::~DeflatePool()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up. A chunk already taken from the queue is still deflated before
        // join() returns.
        stopping_ = true;
        queue_.clear();
    }
    queued_.notify_all();
    for (std::thread &t : threads_)
        t.join();
}

void DeflatePool::start()
{
    // Runs with mutex_ held by submit(). Set before the attempt, so that a failed start is not
    // tried again with each chunk.
    started_ = true;
    try {
        for (unsigned i = 0; i < wanted_; ++i)
            threads_.emplace_back(&DeflatePool::work, this);
    } catch (const std::system_error &) {
        // Fewer threads than wanted (none: submit() deflates itself).
    }
}

std::shared_ptr<DeflatePool::Chunk> DeflatePool::submit(std::unique_ptr<char[]> input, std::size_t size)
{
    auto chunk = std::make_shared<Chunk>();
    chunk->input = std::move(input);
    chunk->inputSize = size;
    std::unique_lock lock(mutex_);
    if (!started_)
        start();
    if (threads_.empty()) {
        // Nobody else has this chunk yet, so its fields need no lock. It is returned already done,
        // which makes wait() return at once; a bad_alloc goes straight to the caller instead of
        // into failed.
        lock.unlock();
        const std::string_view bytes(chunk->input.get(), size);
        chunk->crc = crcOf(bytes);
        chunk->size = size;
        Deflater(kChunkLevel).run(bytes, chunk->output, Z_SYNC_FLUSH);
        chunk->input.reset();
        chunk->done = true;
        return chunk;
    }
    queue_.push_back(chunk);
    lock.unlock();
    queued_.notify_one();
    return chunk;
}

void DeflatePool::wait(const Chunk &chunk)
{
    std::unique_lock lock(mutex_);
    // All chunks share finished_, so each waiter checks its own. The worker leaves a chunk's
    // fields alone once done is set, so the caller may then read them without the lock.
    finished_.wait(lock, [&] { return chunk.done; });
}

void DeflatePool::work()
{
    std::unique_ptr<Deflater> deflater;
    for (;;) {
        std::shared_ptr<Chunk> chunk;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            chunk = std::move(queue_.front());
            queue_.pop_front();
        }
        bool failed = false;
        std::string out;
        const std::string_view bytes(chunk->input.get(), chunk->inputSize);
        try {
            // Made inside the try, so that a failed allocation marks the chunk instead of leaving
            // the thread function, which would end the process. The next chunk tries again.
            if (!deflater)
                deflater = std::make_unique<Deflater>(kChunkLevel);
            deflater->run(bytes, out, Z_SYNC_FLUSH);
        } catch (const std::bad_alloc &) {
            failed = true;
        }
        const std::uint32_t crc = crcOf(bytes);
        {
            // Results and done are published together. A failed chunk is marked done as well, or
            // its waiter would sleep forever; PartStream::finish() turns it back into bad_alloc.
            std::lock_guard lock(mutex_);
            chunk->crc = crc;
            chunk->size = bytes.size();
            chunk->output = std::move(out);
            chunk->input.reset();
            chunk->failed = failed;
            chunk->done = true;
        }
        finished_.notify_all();
    }
}

// A large part

void PartStream::grow(std::size_t n)
{
    if (at_ != start_)
        handOff();
    // A chunk's worth and room to finish a row past it; more for a longer text.
    const std::size_t capacity = std::max(kDeflateChunk + (kDeflateChunk >> 2), n);
    // The capacity is at least 1,048,576 + 262,144 = 1,310,720 bytes. This form of new leaves them
    // uninitialised.
    buffer_.reset(new char[capacity]);
    start_ = at_ = buffer_.get();
    end_ = start_ + capacity;
}

void PartStream::handOff()
{
    if (size() > kZipMaxSize)
        throw ZipTooLarge();
    const auto used = static_cast<std::size_t>(at_ - start_);
    handed_ += used;
    // With all three null, size() does not count the handed bytes twice, and the next reserve() of
    // a byte or more goes to grow().
    start_ = at_ = end_ = nullptr;
    chunks_.push_back(pool_->submit(std::move(buffer_), used));
    // No more than a few chunks a thread wait, so that a fast writer of rows
    // does not pile them up in memory.
    const std::size_t limit = 2 * static_cast<std::size_t>(pool_->threads()) + 2;
    // With 8 threads the limit is 18, so handing over the 19th chunk waits for the first. Chunks
    // waited for stay in chunks_, since finish() still needs their output.
    while (chunks_.size() - oldestBusy_ > limit)
        pool_->wait(*chunks_[oldestBusy_++]);
}

DeflatedPart PartStream::finish(std::string_view head, std::string_view tail)
{
    if (size() + head.size() + tail.size() > kZipMaxSize)
        throw ZipTooLarge();
    DeflatedPart part;
    Deflater d(kChunkLevel);
    std::string out;
    d.run(head, out, Z_SYNC_FLUSH);
    addPiece(part, crcOf(head), head.size(), std::move(out));
    // Hand-off order, whichever thread finished first: both the deflate stream and the combined
    // CRC depend on it.
    for (const auto &chunk : chunks_) {
        pool_->wait(*chunk);
        if (chunk->failed)
            throw std::bad_alloc();
        addPiece(part, chunk->crc, chunk->size, std::move(chunk->output));
    }
    chunks_.clear();
    // Both pointers are null if nothing was written since the last hand-off. Even an empty last
    // piece must be run, since Z_FINISH writes the final block.
    std::string last(start_, at_);
    last += tail;
    buffer_.reset();
    start_ = at_ = end_ = nullptr;
    out.clear();
    d.run(last, out, Z_FINISH);
    addPiece(part, crcOf(last), last.size(), std::move(out));
    return part;
}

// The container

ZipFile::ZipFile(AtomicFile &file) : file_(&file)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) && local.tm_year >= 80) {
        // Seconds are kept in steps of two: 14:30:45 gives 14 << 11 | 30 << 5 | 22 = 29654.
        time_ = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
        date_ = static_cast<std::uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    } else {
        date_ = 1 << 5 | 1; // 1 January 1980
    }
}

void ZipFile::add(std::string_view name, const DeflatedPart &part)
{
    // 30 is the fixed length of the local header. These checks come before the casts below, which
    // would otherwise cut the values to 32 bits.
    if (part.size > kZipMaxSize || part.compressedSize > kZipMaxSize ||
        offset_ + 30 + name.size() + part.compressedSize > kZipMaxSize)
        throw ZipTooLarge();
    const Entry e{std::string(name), part.crc, static_cast<std::uint32_t>(part.size),
                  static_cast<std::uint32_t>(part.compressedSize), static_cast<std::uint32_t>(offset_)};
    std::string h;
    put32(h, 0x04034b50);
    put16(h, 20); // version needed: deflate
    put16(h, 0);  // flags
    put16(h, 8);  // deflate
    put16(h, time_);
    put16(h, date_);
    // The part is already deflated, so its CRC and sizes stand here and no data descriptor follows
    // the data.
    put32(h, e.crc);
    put32(h, e.compressedSize);
    put32(h, e.size);
    put16(h, static_cast<std::uint32_t>(name.size()));
    put16(h, 0); // no extra field
    h += name;
    file_->write(h);
    for (const std::string &piece : part.pieces)
        file_->write(piece);
    offset_ += h.size() + part.compressedSize;
    // Listed only after its bytes were written; e.offset is where its header began, taken before
    // offset_ moved on.
    entries_.push_back(e);
}

void ZipFile::finish()
{
    std::string dir;
    for (const Entry &e : entries_) {
        put32(dir, 0x02014b50);
        put16(dir, 3 << 8 | 20); // made by: Unix, 2.0
        put16(dir, 20);
        put16(dir, 0);
        put16(dir, 8);
        put16(dir, time_);
        put16(dir, date_);
        put32(dir, e.crc);
        put32(dir, e.compressedSize);
        put32(dir, e.size);
        put16(dir, static_cast<std::uint32_t>(e.name.size()));
        put16(dir, 0);              // extra field
        put16(dir, 0);              // comment
        put16(dir, 0);              // disk
        put16(dir, 0);              // internal attributes
        put32(dir, 0100644u << 16); // a regular file, rw-r--r--
        put32(dir, e.offset);
        dir += e.name;
    }
    // 22 is the length of the end record without a comment, and its entry counts are 16-bit
    // fields.
    if (offset_ + dir.size() + 22 > kZipMaxSize || entries_.size() > 0xFFFF)
        throw ZipTooLarge();
    // Taken before the end record is appended to the same string, as the directory's size leaves
    // that record out.
    const auto directorySize = static_cast<std::uint32_t>(dir.size());
    put32(dir, 0x06054b50);
    put16(dir, 0);
    put16(dir, 0);
    put16(dir, static_cast<std::uint32_t>(entries_.size()));
    put16(dir, static_cast<std::uint32_t>(entries_.size()));
    put32(dir, directorySize);
    // The directory starts right after the last part, where offset_ stands.
    put32(dir, static_cast<std::uint32_t>(offset_));
    put16(dir, 0); // comment
    file_->write(dir);
}

} // namespace velmora
