/*
 * Calling contract between the archive component (TXceedZip) and the zip
 * libraries libxcdzip32.so (entry "xcdzip": add, freshen, update, delete)
 * and libxcdunz32.so (entry "xcdunzip": extract, list, test, entry queries).
 * One build serves both names. Both sides include this header; the records
 * are plain C structs whose fields are in the contract's order (pointers are
 * 8 bytes here, so the offsets differ from the old 32-bit layout).
 *
 * A call:  result = entry(XCD_FUNCTION_RUN, argc, argv, callback, user)
 * The low 16 bits of result are the result code. argv[0] is always the
 * password (empty when none), then options, the archive name and the masks:
 *
 *   xcdzip    password [-f|-u] [-e] -0..-9 [-m] [-S] [-D] [-$] [-r] [-j] [-g]
 *             [-b tempdir] [-n .ext;.ext] [-!] [-&] [-c] [-t mmddyy]
 *             archive files... [-i masks...] [-x masks...]
 *   xcdzip    password -d [-b tempdir] archive masks... [-i masks...] [-x masks...]
 *   xcdunzip  password [-f|-u] [-j] [-L] [-!] [-n|-o] [-M masks] archive masks...
 *             [-x masks...] [-d folder]                     (extract)
 *   xcdunzip  password -v [-!] archive masks... [-x masks...]   (list)
 *   xcdunzip  password -t [-!] archive masks... [-x masks...]   (test)
 *
 * An entry query passes argc 1 and two array entries: argv[0] points to an
 * int32_t (0 or XCD_QUERY_COUNT_MULTIDISK: count the entries, answered by
 * callback XCD_CB_COUNT; n > 0: describe entry n, 1-based, answered by
 * XCD_CB_ENTRY_INFO), argv[1] is the archive name.
 *
 * Masks ("*", "?") match entry names without regard to case; "*" also
 * matches "/", and "name.*" also matches "name". No mask selects every entry
 * (except for -d, where no mask selects nothing).
 *
 * Extraction options: -L writes file names in lower case. -M and a list of
 * masks separated by ";" ("*.ndx;*.id") hands the selected entries that
 * match one of them to the caller instead of writing them: each entry's
 * bytes, read whole and checked, through callback XCD_CB_ENTRY_DATA, under
 * the name its file would have had. Such an entry never brings more bytes
 * than the archive's directory declares for it, nor fewer; freshen, update
 * and the overwrite choice do not apply to it (there is no file to compare).
 *
 * The callback answers 1 to abort the operation, 0 to go on.
 */
#ifndef OVQWK_XCDZIPAPI_H
#define OVQWK_XCDZIPAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define XCD_FUNCTION_RUN 100

#define XCD_ZIP_ENTRY_NAME "xcdzip"
#define XCD_UNZIP_ENTRY_NAME "xcdunzip"
#define XCD_ZIP_LIBRARY_FILE "libxcdzip32.so"
#define XCD_UNZIP_LIBRARY_FILE "libxcdunz32.so"

/* Entry query: ask for the count in multidisk mode. */
#define XCD_QUERY_COUNT_MULTIDISK 1234567890

/* Result codes. */
#define XCD_OK 0
#define XCD_NO_MATCH 10             /* no entry or file matched the masks: nothing done */
#define XCD_NOTHING_CHANGED 30      /* entries matched, but every one was left by choice
                                       (never overwrite, declined, not newer) */
#define XCD_FILES_SKIPPED 40        /* some files were skipped (see callback 1060) */
#define XCD_ARCHIVE_NOT_FOUND 100
#define XCD_ARCHIVE_CORRUPT 110     /* not a zip archive, or its directory is damaged */
#define XCD_OUT_OF_MEMORY 120
#define XCD_REFUSED_MULTIDISK 130   /* the component's: refused in multidisk mode */
#define XCD_BAD_ARGUMENTS 140       /* the argument vector is not understood */
#define XCD_DISK_FULL 150
#define XCD_ENTRY_CORRUPT 160       /* an entry's data is damaged (CRC or data error) */
#define XCD_BUSY 180                /* another operation is running */
#define XCD_ABORTED 190
#define XCD_TEST_FAILED 200
#define XCD_NOTHING_TESTED 210
#define XCD_TEMP_FILE_ERROR 280
#define XCD_REMOVE_PARENT 350
#define XCD_DUPLICATE_NAMES 370     /* two files get one entry name after discarding paths */
#define XCD_FILE_ACCESS 400         /* a required file or folder could not be accessed */
#define XCD_MULTIDISK_ARCHIVE 410
#define XCD_LIBRARY_MISSING 240     /* the component's: library or entry missing */

/* Callback codes. */
#define XCD_CB_REPLACE 10
#define XCD_CB_TESTING 50
#define XCD_CB_EXTRACTING 60
#define XCD_CB_COUNT 70
#define XCD_CB_LISTING 80
#define XCD_CB_ENTRY_INFO 90
#define XCD_CB_PASSWORD 100
#define XCD_CB_NEW_DISK 110
#define XCD_CB_FILE_COMMENT 120
#define XCD_CB_KEEP_BLOCK 130
#define XCD_CB_GIVE_BACK_BLOCK 140
#define XCD_CB_UPDATING 1000
#define XCD_CB_ADDING 1010
#define XCD_CB_DELETING 1020   /* data is the file name (const char*) */
#define XCD_CB_STATUS 1030
#define XCD_CB_SKIPPING 1060
#define XCD_CB_FIXING 1070     /* data is the file name (const char*) */
#define XCD_CB_ENTRY_DATA 1080 /* an entry extracted to memory (-M) */

#define XCD_ANSWER_CONTINUE 0
#define XCD_ANSWER_ABORT 1

/* Buffer sizes the library provides, terminator included where there is one. */
#define XCD_NEW_NAME_CAPACITY 4096
#define XCD_PASSWORD_CAPACITY 81      /* at most 80 characters and a NUL */
#define XCD_COMMENT_CAPACITY 255      /* characters, no terminator */
#define XCD_KEPT_BLOCK_CAPACITY 255

/* Attribute byte: the DOS file attributes. */
#define XCD_ATTR_READONLY 0x01
#define XCD_ATTR_HIDDEN 0x02
#define XCD_ATTR_SYSTEM 0x04
#define XCD_ATTR_VOLUME 0x08
#define XCD_ATTR_FOLDER 0x10
#define XCD_ATTR_ARCHIVE 0x20

/* Password answer byte. */
#define XCD_PASSWORD_SKIP 0       /* no password: skip this entry */
#define XCD_PASSWORD_THIS_FILE 1  /* try it for this entry (the value passed in) */
#define XCD_PASSWORD_ALL_FILES 2  /* try it for this and the following entries */

/* Skipping reasons. */
#define XCD_SKIP_UNSAFE_NAME 1    /* absolute, "..", drive, control character, empty */
#define XCD_SKIP_LINK 2           /* symbolic link or other special file */
#define XCD_SKIP_CORRUPT 3        /* CRC or data error */
#define XCD_SKIP_PASSWORD 4       /* encrypted, no right password */
#define XCD_SKIP_CANNOT_WRITE 5   /* the file or one of its folders cannot be made */
#define XCD_SKIP_UNSUPPORTED 6    /* compression or encryption method not supported */
#define XCD_SKIP_CANNOT_READ 7    /* a file to add is missing or unreadable */

/* Entry record (callbacks 50, 60, 80, 90, 1000, 1010, 1030). */
typedef struct XcdEntryRecord {
  const char* name;
  int32_t size;
  int32_t compressedSize;
  int32_t bytesDone;
  uint8_t attributes;
  uint32_t dosDateTime;    /* date in the high word, time in the low word */
  int32_t extra;           /* the entry's CRC-32 */
  uint8_t ratio;           /* percent saved by compression */
  uint8_t percent;         /* percent of this entry done; 100 once, at its end */
  uint8_t extraByte;       /* compression method (8 deflated, 0 stored) */
  uint8_t extraFlag;       /* non-zero when the entry is encrypted */
  const char* comment;
  uint8_t commentLength;
} XcdEntryRecord;

/* Callback 10: an extracted file would replace an existing one. */
typedef struct XcdReplaceRecord {
  const char* name;
  char* newName;           /* XCD_NEW_NAME_CAPACITY bytes, empty on entry */
  uint8_t replace;         /* in: 1; out: non-zero replaces, 0 keeps the file */
} XcdReplaceRecord;

/* Callback 100: an encrypted entry needs a password. */
typedef struct XcdPasswordRecord {
  const char* name;
  char* password;          /* XCD_PASSWORD_CAPACITY bytes, zeroed on entry */
  uint8_t answer;          /* in: XCD_PASSWORD_THIS_FILE; out: XCD_PASSWORD_* */
} XcdPasswordRecord;

/* Callback 120: a comment for an entry being added. */
typedef struct XcdCommentRecord {
  const char* name;
  char* comment;           /* XCD_COMMENT_CAPACITY bytes, no terminator */
  uint8_t length;
} XcdCommentRecord;

/* Callbacks 70 and 110. */
typedef struct XcdValueRecord {
  int32_t value;
} XcdValueRecord;

/* Callbacks 130 (keep: buffer holds the bytes) and 140 (give back: buffer
   receives up to XCD_KEPT_BLOCK_CAPACITY bytes, length their count, word 1). */
typedef struct XcdBlockRecord {
  uint8_t* buffer;
  uint16_t length;
  uint32_t word;
} XcdBlockRecord;

/* Callback 1060. */
typedef struct XcdSkippingRecord {
  const char* name;
  uint8_t reason;
} XcdSkippingRecord;

/* Callback 1080: the whole data of an entry extracted to memory, valid
   during the call only. The entry's own callbacks 60 and 1030 come before
   it, as for an entry written to a file. */
typedef struct XcdEntryDataRecord {
  const char* name;        /* the name its file would have had (-j, -L applied) */
  const uint8_t* data;
  uint64_t size;           /* the size the archive's directory declares */
} XcdEntryDataRecord;

typedef int32_t (*XcdCallback)(int32_t code, void* data, void* user);
typedef int32_t (*XcdEntryPoint)(int32_t function, int32_t argc, char** argv,
                                 XcdCallback callback, void* user);

#ifdef __cplusplus
}
#endif

#endif /* OVQWK_XCDZIPAPI_H */
