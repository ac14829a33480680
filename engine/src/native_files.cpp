/*
 * Opens, lists, inspects and changes files through six entry points of ntdll.dll, which api()
 * looks up once; opens by full path go through CreateFileW. A handle from open_folder_path can
 * feed a DirectoryReader and serve as the parent for open_relative, whose handle then goes to
 * query_facts, set_attributes or mark_for_deletion. Since these steps work on held handles and not
 * on path text, renaming a folder above does not lead them elsewhere. Native statuses become Win32
 * codes in to_result, and the functions that need ntdll.dll answer ERROR_PROC_NOT_FOUND when an
 * entry point is missing.
 */
#include "native_files.hpp"

#include "vek/path_text.hpp"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

namespace vek::utils::native {

namespace {

// The native API's own records, declared here because the SDK headers of the
// compilers differ in which of them they carry.
using Status = LONG;

// Lengths count bytes, not characters, and the text needs no closing NUL, so a string view can be
// passed without a copy. The system reads and writes this record and those below, so the order and
// width of their fields must stay.
struct UnicodeText {
    USHORT length;
    USHORT maximum_length;
    PWSTR buffer;
};

struct ObjectAttributes {
    ULONG length;
    HANDLE root_directory;
    UnicodeText *object_name;
    ULONG attributes;
    PVOID security_descriptor;
    PVOID security_quality_of_service;
};

struct IoStatus {
    union {
        Status status;
        PVOID pointer;
    };
    ULONG_PTR information;
};

struct BasicInformation {
    LARGE_INTEGER creation_time, last_access_time, last_write_time, change_time;
    ULONG attributes;
};

struct StandardInformation {
    LARGE_INTEGER allocation_size, end_of_file;
    ULONG number_of_links;
    BOOLEAN delete_pending, directory;
};

struct ObjectName {
    UnicodeText name; // the characters follow the record
};

struct NetworkOpenInformation {
    LARGE_INTEGER creation_time, last_access_time, last_write_time, change_time;
    LARGE_INTEGER allocation_size, end_of_file;
    ULONG attributes;
};

struct AttributeTagInformation {
    ULONG attributes;
    ULONG reparse_tag;
};

// Records of varying length follow one another in the listing buffer. next_entry_offset counts
// from the start of its own record and is 0 in the last one. No NUL closes the name, so
// name_length is its only measure.
struct IdFullDirectoryInformation {
    ULONG next_entry_offset;
    ULONG file_index;
    LARGE_INTEGER creation_time, last_access_time, last_write_time, change_time;
    LARGE_INTEGER end_of_file, allocation_size;
    ULONG attributes;
    ULONG name_length; // bytes
    ULONG ea_size;     // the reparse tag, for a reparse point
    LARGE_INTEGER file_id;
    WCHAR name[1];
};

// Opens what exists and creates nothing: a name that has gone fails instead of leaving a new empty
// file.
constexpr ULONG FILE_OPEN_DISPOSITION = 1;
constexpr ULONG OPT_DIRECTORY_FILE = 0x00000001;
// Each call returns only when it is finished, so an IoStatus on the stack is not written to later.
// The option requires SYNCHRONIZE among the access rights.
constexpr ULONG OPT_SYNCHRONOUS_IO_NONALERT = 0x00000020;
constexpr ULONG OPT_NON_DIRECTORY_FILE = 0x00000040;
constexpr ULONG OPT_OPEN_REPARSE_POINT = 0x00200000;

constexpr ULONG CLASS_BASIC = 4;
constexpr ULONG CLASS_STANDARD = 5;
constexpr ULONG CLASS_INTERNAL = 6;
constexpr ULONG CLASS_DISPOSITION = 13;
constexpr ULONG CLASS_NETWORK_OPEN = 34;
constexpr ULONG CLASS_ATTRIBUTE_TAG = 35;
constexpr ULONG CLASS_ID_FULL_DIRECTORY = 38;
constexpr ULONG CLASS_DISPOSITION_EX = 64;

constexpr ULONG OBJECT_NAME_INFORMATION_CLASS = 1;

constexpr ULONG DISPOSITION_DELETE = 0x1;
constexpr ULONG DISPOSITION_POSIX_SEMANTICS = 0x2;

// With the top bit set these are negative as a LONG, so a test for `status < 0` catches warnings
// such as this one as well as errors.
constexpr Status NO_MORE_FILES = static_cast<Status>(0x80000006);
constexpr Status BUFFER_OVERFLOW = static_cast<Status>(0x80000005);
constexpr Status INVALID_INFO_CLASS = static_cast<Status>(0xC0000003);
constexpr Status NOT_IMPLEMENTED = static_cast<Status>(0xC0000002);
constexpr Status INVALID_PARAMETER = static_cast<Status>(0xC000000D);
constexpr Status NO_SUCH_FILE = static_cast<Status>(0xC000000F);
constexpr Status NOT_SUPPORTED = static_cast<Status>(0xC00000BB);
constexpr Status FILE_IS_A_DIRECTORY = static_cast<Status>(0xC00000BA);

// The fixed part of the record and the longest name a path may hold.
constexpr ULONG OBJECT_NAME_BYTES = sizeof(ObjectName) + 32768 * sizeof(WCHAR);

using CreateFileFn = Status(NTAPI *)(PHANDLE, ACCESS_MASK, ObjectAttributes *, IoStatus *,
                                     PLARGE_INTEGER, ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
using QueryDirectoryFileFn = Status(NTAPI *)(HANDLE, HANDLE, PVOID, PVOID, IoStatus *, PVOID,
                                             ULONG, ULONG, BOOLEAN, UnicodeText *, BOOLEAN);
using InformationFileFn = Status(NTAPI *)(HANDLE, IoStatus *, PVOID, ULONG, ULONG);
using StatusToErrorFn = ULONG(NTAPI *)(Status);
using QueryObjectFn = Status(NTAPI *)(HANDLE, ULONG, PVOID, ULONG, PULONG);

struct Api {
    CreateFileFn create_file = nullptr;
    QueryDirectoryFileFn query_directory_file = nullptr;
    InformationFileFn query_information_file = nullptr;
    InformationFileFn set_information_file = nullptr;
    StatusToErrorFn status_to_error = nullptr;
    QueryObjectFn query_object = nullptr;
    // The functions that use the table test this before their first native call; helpers such as
    // query and create_relative rely on that and call the pointers unchecked.
    bool complete = false;
};

template <typename Fn> Fn entry_point(HMODULE module, const char *name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

const Api &api() {
    static const Api loaded = [] {
        Api a;
        if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
            a.create_file = entry_point<CreateFileFn>(ntdll, "NtCreateFile");
            a.query_directory_file = entry_point<QueryDirectoryFileFn>(ntdll, "NtQueryDirectoryFile");
            a.query_information_file =
                entry_point<InformationFileFn>(ntdll, "NtQueryInformationFile");
            a.set_information_file = entry_point<InformationFileFn>(ntdll, "NtSetInformationFile");
            a.status_to_error = entry_point<StatusToErrorFn>(ntdll, "RtlNtStatusToDosError");
            a.query_object = entry_point<QueryObjectFn>(ntdll, "NtQueryObject");
        }
        a.complete = a.create_file && a.query_directory_file && a.query_information_file &&
                     a.set_information_file && a.status_to_error && a.query_object;
        return a;
    }();
    return loaded;
}

Win32Result to_result(Status status) noexcept {
    return Win32Result(status >= 0 ? 0 : api().status_to_error(status));
}

constexpr Win32Result API_MISSING{ERROR_PROC_NOT_FOUND};

std::int64_t to_int64(LARGE_INTEGER value) noexcept { return value.QuadPart; }

// Keeps the byte length within a USHORT with room for a NUL: at most 32766 characters, or 65532
// bytes. Unchecked, 32768 characters would make 65536 bytes, which the cast in create_relative
// turns into 0, and an empty name opens the parent itself.
bool text_fits(std::wstring_view text) noexcept {
    return text.size() * sizeof(wchar_t) <= USHRT_MAX - sizeof(wchar_t);
}

Status query(HANDLE handle, void *buffer, ULONG size, ULONG information_class) noexcept {
    IoStatus io{};
    return api().query_information_file(handle, &io, buffer, size, information_class);
}

// One buffer per thread, made on first use and overwritten by the next query on that thread, so a
// caller must copy the name out before asking again. Elements of 8 bytes give the record its
// alignment, and adding 7 rounds the count up.
ObjectName *object_name_buffer() {
    thread_local std::unique_ptr<std::uint64_t[]> buffer(
        new std::uint64_t[(OBJECT_NAME_BYTES + 7) / 8]);
    return reinterpret_cast<ObjectName *>(buffer.get());
}

// NtCreateFile of `name` relative to `parent`; an empty name opens `parent`'s
// object once more.
Win32Result create_relative(HANDLE parent, std::wstring_view name, ACCESS_MASK access,
                            ULONG options, win::unique_handle &out) noexcept {
    UnicodeText text{static_cast<USHORT>(name.size() * sizeof(wchar_t)),
                     static_cast<USHORT>(name.size() * sizeof(wchar_t)),
                     const_cast<PWSTR>(name.data())};
    // The name is the one listed, letter for letter: no case folding.
    ObjectAttributes attributes{sizeof(ObjectAttributes), parent, &text, 0, nullptr, nullptr};
    IoStatus io{};
    HANDLE handle = nullptr;
    const Status status = api().create_file(&handle, access, &attributes, &io, nullptr, 0,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            FILE_OPEN_DISPOSITION, options, nullptr, 0);
    if (status == FILE_IS_A_DIRECTORY)
        return Win32Result(ERROR_DIRECTORY); // the system's own mapping says "access denied"
    // The name was found and what it leads to was not: not an entry gone.
    if (status == NO_SUCH_FILE)
        return Win32Result(ERROR_CANT_RESOLVE_FILENAME);
    if (status < 0)
        return to_result(status);
    out.reset(handle);
    return {};
}

constexpr ACCESS_MASK FOLDER_LISTING =
    SYNCHRONIZE | FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY | FILE_TRAVERSE;

} // namespace

Win32Result open_relative(HANDLE parent, std::wstring_view name, Open kind, Rights rights,
                    win::unique_handle &out) noexcept {
    out.reset();
    if (!api().complete)
        return API_MISSING;
    // An empty name must stop here: create_relative would take it as the parent, and with
    // Rights::remove the caller would hold the folder itself, ready for deletion.
    if (name.empty() || !text_fits(name))
        return Win32Result(ERROR_INVALID_NAME);
    const bool folder = kind == Open::folder || kind == Open::target_folder;
    ULONG options = OPT_SYNCHRONOUS_IO_NONALERT;
    if (folder)
        options |= OPT_DIRECTORY_FILE;
    if (kind == Open::file)
        options |= OPT_NON_DIRECTORY_FILE;
    // Only the two target kinds pass through a link. For the others the handle holds the link
    // itself, so a deletion removes the link and not what it leads to.
    if (kind != Open::target && kind != Open::target_folder)
        options |= OPT_OPEN_REPARSE_POINT;
    // A file is opened for its attributes only: asking to read its data would
    // clash with programs that share it for deleting but not for reading.
    ACCESS_MASK access = SYNCHRONIZE | FILE_READ_ATTRIBUTES;
    if (folder)
        access |= FILE_LIST_DIRECTORY | FILE_TRAVERSE;
    // DELETE is what mark_for_deletion needs and FILE_WRITE_ATTRIBUTES what set_attributes needs,
    // so one handle serves both.
    if (rights == Rights::remove)
        access |= DELETE | FILE_WRITE_ATTRIBUTES;
    return create_relative(parent, name, access, options, out);
}

Win32Result open_again(HANDLE folder, win::unique_handle &out) noexcept {
    out.reset();
    if (!api().complete)
        return API_MISSING;
    // Going through the handle reaches the same folder even if it was renamed or moved since it
    // was opened.
    return create_relative(folder, {}, FOLDER_LISTING,
                           OPT_SYNCHRONOUS_IO_NONALERT | OPT_DIRECTORY_FILE, out);
}

Win32Result open_folder_path(const std::wstring &long_path, bool follow,
                       win::unique_handle &out) noexcept {
    out.reset();
    // CreateFileW opens a directory only with this flag.
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (!follow)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE handle = CreateFileW(long_path.c_str(), FOLDER_LISTING,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Win32Result::last_error();
    out.reset(handle);
    return {};
}

Win32Result open_path(const std::wstring &long_path, win::unique_handle &out) noexcept {
    out.reset();
    // Asking for attributes alone does not clash with a program that has the file open without
    // sharing it.
    HANDLE handle =
        CreateFileW(long_path.c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Win32Result::last_error();
    out.reset(handle);
    return {};
}

Win32Result query_facts(HANDLE handle, Facts wanted, HandleFacts &out) {
    if (!api().complete)
        return API_MISSING;
    // Fields outside the wanted facts keep their defaults, such as links at 1. The fields are
    // filled only after the queries of a case have succeeded, so a failed query leaves defaults
    // and no mixture.
    out = HandleFacts{};
    if (wanted == Facts::status) {
        NetworkOpenInformation info{};
        if (Status s = query(handle, &info, sizeof info, CLASS_NETWORK_OPEN); s < 0)
            return to_result(s);
        out.attributes = info.attributes;
        out.size = static_cast<std::uint64_t>(info.end_of_file.QuadPart);
        out.last_write = to_int64(info.last_write_time);
        return {};
    }
    if (wanted == Facts::identity) {
        AttributeTagInformation tag{};
        LARGE_INTEGER id{};
        if (Status s = query(handle, &tag, sizeof tag, CLASS_ATTRIBUTE_TAG); s < 0)
            return to_result(s);
        if (Status s = query(handle, &id, sizeof id, CLASS_INTERNAL); s < 0)
            return to_result(s);
        out.attributes = tag.attributes;
        out.reparse_tag = (tag.attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? tag.reparse_tag : 0;
        out.file_id = to_int64(id);
        return {};
    }
    // What the file tells of itself, and the object's name, which holds its
    // volume: a path within the volume alone cannot tell apart two drives
    // that show the same folders.
    AttributeTagInformation tag{};
    LARGE_INTEGER id{};
    StandardInformation standard{};
    if (Status s = query(handle, &tag, sizeof tag, CLASS_ATTRIBUTE_TAG); s < 0)
        return to_result(s);
    if (Status s = query(handle, &id, sizeof id, CLASS_INTERNAL); s < 0)
        return to_result(s);
    if (Status s = query(handle, &standard, sizeof standard, CLASS_STANDARD); s < 0)
        return to_result(s);
    ObjectName *named = object_name_buffer();
    ULONG returned = 0;
    if (Status s = api().query_object(handle, OBJECT_NAME_INFORMATION_CLASS, named,
                                      OBJECT_NAME_BYTES, &returned);
        s < 0)
        return to_result(s);
    out.attributes = tag.attributes;
    out.reparse_tag = (tag.attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? tag.reparse_tag : 0;
    out.file_id = to_int64(id);
    out.links = standard.number_of_links;
    out.name.assign(named->name.buffer, named->name.length / sizeof(WCHAR));
    return {};
}

Win32Result real_path(HANDLE handle, std::wstring &out) {
    Win32Result failure(ERROR_INSUFFICIENT_BUFFER);
    // The drive-letter form is tried first; a volume without one fails there and gets the GUID
    // form. For a path of 300 characters the first attempt returns 301, the buffer grows to that,
    // and the second returns 300, which is below 301 and so complete. A path that grows between
    // the two attempts moves on to the next form as well.
    for (const DWORD volume : {VOLUME_NAME_DOS, VOLUME_NAME_GUID}) {
        out.assign(MAX_PATH, L'\0');
        for (int attempt = 0; attempt < 2; ++attempt) {
            const DWORD length = GetFinalPathNameByHandleW(
                handle, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED | volume);
            if (length == 0) {
                failure = Win32Result::last_error();
                break;
            }
            if (length < out.size()) {
                out.resize(length);
                return {};
            }
            out.assign(length, L'\0'); // the size it needs, NUL included
        }
    }
    out.clear();
    return failure;
}

Win32Result set_attributes(HANDLE handle, std::uint32_t attributes) noexcept {
    if (!api().complete)
        return API_MISSING;
    // Zero times are left as they are; zero attributes would mean the same.
    BasicInformation basic{};
    // Clearing the read-only bit of a file that has no other attribute leaves 0; sent as 0, the
    // file would stay read-only.
    basic.attributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    IoStatus io{};
    return to_result(api().set_information_file(handle, &io, &basic, sizeof basic, CLASS_BASIC));
}

// The handle must have been opened with DELETE access. A read-only file is refused, so that
// attribute has to be cleared through set_attributes first.
Win32Result mark_for_deletion(HANDLE handle) noexcept {
    if (!api().complete)
        return API_MISSING;
    // A system without the extended class says so once; a volume without
    // POSIX semantics says so each time, and the classic call follows.
    static std::atomic<bool> extended_missing{false};
    IoStatus io{};
    // Relaxed order is enough, as the flag guards no other data: a thread that has not seen it yet
    // makes one more call that fails and then goes on to the classic one.
    if (!extended_missing.load(std::memory_order_relaxed)) {
        ULONG flags = DISPOSITION_DELETE | DISPOSITION_POSIX_SEMANTICS;
        const Status s =
            api().set_information_file(handle, &io, &flags, sizeof flags, CLASS_DISPOSITION_EX);
        if (s >= 0)
            return {};
        // Refusals other than these four, such as a folder that is not empty, are final and skip
        // the classic call.
        if (s == INVALID_INFO_CLASS || s == NOT_IMPLEMENTED)
            extended_missing.store(true, std::memory_order_relaxed);
        else if (s != INVALID_PARAMETER && s != NOT_SUPPORTED)
            return to_result(s);
    }
    BOOLEAN remove = TRUE;
    return to_result(
        api().set_information_file(handle, &io, &remove, sizeof remove, CLASS_DISPOSITION));
}

// The handle is borrowed: the reader does not close it, and it must stay open while entries are
// read. A size of 100 becomes 1024 and 5001 becomes 5000, a multiple of 8 for the buffer's
// elements. At 1024 a name of 255 characters still fits, with 80 bytes of fields and 510 of text.
// buffer_ is sized from bytes_, so bytes_ must stay declared before it.
DirectoryReader::DirectoryReader(HANDLE folder, std::wstring_view only, std::uint32_t bytes)
    : folder_(folder), only_(only), bytes_(std::max<std::uint32_t>(bytes, 1024) / 8 * 8),
      buffer_(new std::uint64_t[bytes_ / 8]) {}

bool DirectoryReader::fill(Win32Result &result) {
    if (!api().complete) {
        result = API_MISSING;
        return false;
    }
    UnicodeText mask{static_cast<USHORT>(only_.size() * sizeof(wchar_t)),
                     static_cast<USHORT>(only_.size() * sizeof(wchar_t)), only_.data()};
    IoStatus io{};
    // The restart argument is TRUE on the first read only: it starts the listing at the beginning
    // even if the handle was listed before, while repeating it would return the first batch
    // forever.
    const Status s = api().query_directory_file(
        folder_, nullptr, nullptr, nullptr, &io, buffer_.get(), bytes_,
        CLASS_ID_FULL_DIRECTORY, FALSE, only_.empty() ? nullptr : &mask, first_ ? TRUE : FALSE);
    first_ = false;
    // NO_SUCH_FILE is the first read's answer when nothing matches the mask. Both statuses are a
    // normal end, so `result` stays ok.
    if (s == NO_MORE_FILES || s == NO_SUCH_FILE) {
        ended_ = true;
        return false;
    }
    // The error is given once: ended_ makes later calls of next() return false with an ok result,
    // so a caller must look at `result` on the first false.
    if (s < 0 || s == BUFFER_OVERFLOW) {
        ended_ = true;
        result = to_result(s < 0 ? s : INVALID_PARAMETER);
        return false;
    }
    // Without new bytes the buffer still holds the previous batch, which next() would hand out
    // again.
    if (io.information == 0) {
        ended_ = true;
        return false;
    }
    offset_ = 0;
    have_batch_ = true;
    return true;
}

bool DirectoryReader::next(ListedEntry &out, Win32Result &result) {
    result = {};
    for (;;) {
        if (ended_)
            return false;
        if (!have_batch_ && !fill(result))
            return false;
        const auto *bytes = reinterpret_cast<const unsigned char *>(buffer_.get());
        const auto *entry = reinterpret_cast<const IdFullDirectoryInformation *>(bytes + offset_);
        // The position moves on before the name is tested, so each `continue` below reaches a new
        // record. After the last record only the flag is cleared; the buffer is refilled on the
        // next pass, so the name handed out stays readable until then.
        if (entry->next_entry_offset == 0)
            have_batch_ = false;
        else
            offset_ += entry->next_entry_offset;

        const std::wstring_view name(entry->name, entry->name_length / sizeof(WCHAR));
        if (name == L"." || name == L"..")
            continue;
        // The mask may hold wildcards that match other names.
        if (!only_.empty() && !equal_ignoring_case(name, only_))
            continue;
        out.name = name;
        out.attributes = entry->attributes;
        out.reparse_tag =
            (entry->attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? entry->ea_size : 0;
        out.size = static_cast<std::uint64_t>(entry->end_of_file.QuadPart);
        out.last_write = to_int64(entry->last_write_time);
        out.file_id = to_int64(entry->file_id);
        return true;
    }
}

} // namespace vek::utils::native
