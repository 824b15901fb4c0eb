/*
 * Puts forwarders in the place of GMime and GObject functions and fetches the real ones at run
 * time. One macro table is expanded three times: into the pointer fields of TGMimeApi, the lookups
 * of LoadGMimeApi and the extern "C" functions that callers reach. A call runs from its forwarder
 * into LoadedApi, which takes the table from Api and has it checked, and then through the pointer
 * of the same name. Loading only looks up g_mime_init and does not call it, so that call, which
 * GMime needs before others, stays with the code that uses the library.
 */
#include "app/gmimeloader.h"

#include "app/libraryloader.h"

// The definitions below are the program's own: hidden, so that no other library of the
// process binds to them instead of GObject's.
#pragma GCC visibility push(hidden)
#include <gmime/gmime.h>
#pragma GCC visibility pop

namespace {

// The library's ABI name, that of GMime 3.
constexpr const char* GMimeLibraryName = "libgmime-3.0.so.0";

// Every function the mail code calls: its result, name, parameters and their names.
// GObject's come from the libraries GMime loads.
#define PELOK_GMIME_FUNCTIONS(X)                                                                   \
  X(gboolean, g_mime_content_disposition_is_attachment, (GMimeContentDisposition * disposition),   \
    (disposition))                                                                                 \
  X(char*, g_mime_content_type_get_mime_type, (GMimeContentType * content_type), (content_type))   \
  X(gboolean, g_mime_content_type_is_type,                                                         \
    (GMimeContentType * content_type, const char* type, const char* subtype),                      \
    (content_type, type, subtype))                                                                 \
  X(ssize_t, g_mime_data_wrapper_write_to_stream,                                                  \
    (GMimeDataWrapper * wrapper, GMimeStream * stream), (wrapper, stream))                         \
  X(const char*, g_mime_header_get_raw_value, (GMimeHeader * header), (header))                    \
  X(GMimeHeader*, g_mime_header_list_get_header, (GMimeHeaderList * headers, const char* name),    \
    (headers, name))                                                                               \
  X(void, g_mime_init, (void), ())                                                                 \
  X(GDateTime*, g_mime_message_get_date, (GMimeMessage * message), (message))                      \
  X(GMimeObject*, g_mime_message_get_mime_part, (GMimeMessage * message), (message))               \
  X(GMimeMessage*, g_mime_message_part_get_message, (GMimeMessagePart * part), (part))             \
  X(GType, g_mime_message_part_get_type, (void), ())                                               \
  X(int, g_mime_multipart_get_count, (GMimeMultipart * multipart), (multipart))                    \
  X(GMimeObject*, g_mime_multipart_get_part, (GMimeMultipart * multipart, int index),              \
    (multipart, index))                                                                            \
  X(const char*, g_mime_multipart_get_prologue, (GMimeMultipart * multipart), (multipart))         \
  X(GType, g_mime_multipart_get_type, (void), ())                                                  \
  X(GMimeContentDisposition*, g_mime_object_get_content_disposition, (GMimeObject * object),       \
    (object))                                                                                      \
  X(const char*, g_mime_object_get_content_id, (GMimeObject * object), (object))                   \
  X(GMimeContentType*, g_mime_object_get_content_type, (GMimeObject * object), (object))           \
  X(const char*, g_mime_object_get_content_type_parameter,                                         \
    (GMimeObject * object, const char* name), (object, name))                                      \
  X(const char*, g_mime_object_get_header, (GMimeObject * object, const char* header),             \
    (object, header))                                                                              \
  X(GMimeHeaderList*, g_mime_object_get_header_list, (GMimeObject * object), (object))             \
  X(GType, g_mime_object_get_type, (void), ())                                                     \
  X(ssize_t, g_mime_object_write_to_stream,                                                        \
    (GMimeObject * object, GMimeFormatOptions * options, GMimeStream * stream),                    \
    (object, options, stream))                                                                     \
  X(GMimeMessage*, g_mime_parser_construct_message,                                                \
    (GMimeParser * parser, GMimeParserOptions * options), (parser, options))                       \
  X(GMimeParser*, g_mime_parser_new_with_stream, (GMimeStream * stream), (stream))                 \
  X(GMimeDataWrapper*, g_mime_part_get_content, (GMimePart * mime_part), (mime_part))              \
  X(GType, g_mime_part_get_type, (void), ())                                                       \
  X(GByteArray*, g_mime_stream_mem_get_byte_array, (GMimeStreamMem * mem), (mem))                  \
  X(GType, g_mime_stream_mem_get_type, (void), ())                                                 \
  X(GMimeStream*, g_mime_stream_mem_new, (void), ())                                               \
  X(GMimeStream*, g_mime_stream_mem_new_with_buffer, (const char* buffer, size_t len),             \
    (buffer, len))                                                                                 \
  X(const char*, internet_address_get_name, (InternetAddress * ia), (ia))                          \
  X(InternetAddressList*, internet_address_group_get_members, (InternetAddressGroup * group),      \
    (group))                                                                                       \
  X(GType, internet_address_group_get_type, (void), ())                                            \
  X(InternetAddress*, internet_address_list_get_address, (InternetAddressList * list, int index),  \
    (list, index))                                                                                 \
  X(int, internet_address_list_length, (InternetAddressList * list), (list))                       \
  X(InternetAddressList*, internet_address_list_parse,                                             \
    (GMimeParserOptions * options, const char* str), (options, str))                               \
  X(const char*, internet_address_mailbox_get_addr, (InternetAddressMailbox * mailbox), (mailbox)) \
  X(GType, internet_address_mailbox_get_type, (void), ())                                          \
  X(void, g_object_unref, (gpointer object), (object))                                             \
  X(gboolean, g_type_check_instance_is_a, (GTypeInstance * instance, GType iface_type),            \
    (instance, iface_type))                                                                        \
  X(GTypeInstance*, g_type_check_instance_cast, (GTypeInstance * instance, GType iface_type),      \
    (instance, iface_type))

// Holds one pointer for each row of the table and the text of a failed load. The fields can carry
// the functions' own names because they live in the struct's scope, and the macros rely on that:
// they build field and symbol name alike from AName.
struct TGMimeApi {
// The row of g_mime_multipart_get_count, for example, becomes
// int(*g_mime_multipart_get_count)(GMimeMultipart* multipart) = nullptr. AArgs is not needed here
// but must be accepted, as a row passes four arguments.
#define PELOK_GMIME_POINTER(AResult, AName, AParams, AArgs) AResult(*AName) AParams = nullptr;
  PELOK_GMIME_FUNCTIONS(PELOK_GMIME_POINTER)
#undef PELOK_GMIME_POINTER
  QString Error;
};

// Looks up the rows in one library handle and passes the same Error to each step. The handle is
// not kept and the library is not closed here: the pointers would dangle once it was unloaded.
TGMimeApi LoadGMimeApi() {
  TGMimeApi api;
  // Every symbol now, rather than at each function's first call.
  void* library = pelok::OpenLibrary(GMimeLibraryName, api.Error);
  // The pointers are all still null here, so Error has to be looked at before the table is used.
  if (!library) return api;
// #AName turns the row's name into the symbol to look up, so the table must spell it exactly as
// the library exports it. The semicolon is part of the macro because the rows follow one another
// without separators.
#define PELOK_GMIME_RESOLVE(AResult, AName, AParams, AArgs) \
  pelok::ResolveFunction(library, #AName, api.AName, api.Error);
  PELOK_GMIME_FUNCTIONS(PELOK_GMIME_RESOLVE)
#undef PELOK_GMIME_RESOLVE
  return api;
}

// Hands out the table whether or not loading worked. The loader is passed as a function and not
// called here, so that loading waits for the first request.
const TGMimeApi& Api() {
  return pelok::LoadedOnce(&LoadGMimeApi);
}

// The way to the table for real calls: a failed load ends in EApplicationError here, before a
// forwarder can follow a null pointer.
const TGMimeApi& LoadedApi() {
  return pelok::UsableApi(Api(), GMimeLibraryName, QStringLiteral("メールの読み込み"));
}

}  // namespace

namespace pelok {

// Asks Api and not LoadedApi, because a missing library is an answer here and must not raise.
bool GMimeAvailable() {
  return Api().Error.isEmpty();
}

}  // namespace pelok

extern "C" {

// AParams declares the parameters and AArgs passes them on, so a row must list both in the same
// order. Rows with a void result fit as well, since C++ lets a void function return a void
// expression.
#define PELOK_GMIME_FORWARD(AResult, AName, AParams, AArgs) \
  AResult AName AParams {                                   \
    return LoadedApi().AName AArgs;                         \
  }
// The parameter lists must match those declared in gmime.h, because functions with C linkage
// cannot be overloaded. GMime's cast and type-test macros expand to g_type_check_instance_cast,
// g_type_check_instance_is_a and the _get_type functions, which is why those need rows too.
PELOK_GMIME_FUNCTIONS(PELOK_GMIME_FORWARD)
#undef PELOK_GMIME_FORWARD

}  // extern "C"
