// The module's interface, for the page, its worker and the tests alike: the
// project's own C++ (bindings.cpp over tutor::PageTable and tutor::Comparison)
// wrapped in documented objects. Nothing else reaches the module. Words and
// text go in as UTF-8 bytes; every answer comes back as plain JavaScript
// (arrays for vectors, text for strings), so that no caller holds a handle
// of the module but the objects below, each with a dispose() that frees it.
//
// The answers' fields are the views' of tutor/views.h, documented here as
// types, field for field; a test holds each type's fields to the module's.
// The interface itself is loadHashchain's answer, Hashchain, with its
// Table and Comparison, typed for the page's type check.
//
// The page and the worker read this file as a script, which declares
// loadHashchain and nothing else; Node requires it, and has the same from
// its exports.
"use strict";

/**
 * @typedef {object} Hash  A hash the programs offer, in their order.
 * @property {string} name  as --hash names it
 * @property {string} knownAs  what people know it by, in a few words, as hashchain's help says beside its name;
 *   "" for the program's own two
 * @property {boolean} own  one of the program's own two
 * @property {boolean} reducesSigned  its remainder keeps the sign: a word may have no bucket
 * @property {boolean} reachesOnlySquares  it reaches only the squares modulo the size
 * @property {string} colour  its series' in hashchain-compare's SVG
 * @property {string} pageColour  what the page draws that series in, 3:1 or more against white
 * @property {string} dashes  the page's stroke-dasharray for it; "" solid
 *
 * @typedef {object} Entry  A node of a chain.
 * @property {string} key
 * @property {number} count
 *
 * @typedef {object} Bucket  A bucket as drawn: its chain, head first.
 * @property {number} bucket
 * @property {boolean} reachable  whether a square short of wrapping reaches it
 * @property {Entry[]} entries
 *
 * @typedef {object} Row  A row of the drawing: a bucket, or a run of empty ones.
 * @property {boolean} gap
 * @property {number} first
 * @property {number} last
 *
 * @typedef {object} Filed  What filing a word did, or the next operation waiting.
 * @property {string} operation  the name of the operation done (Operation); "" when none waited
 * @property {string} word
 * @property {string} outcome  newChain, duplicate, collision, noBucket, or outOfMemory
 * @property {number} bucket  the bucket, or the negative index
 * @property {boolean} hasBucket
 * @property {number} position  the word's node once filed, from the head at 0: a duplicate's wherever the
 *   filing rule found it
 * @property {number} count  that node's count once filed
 * @property {string} lines  the turn's lines as the page shows them, a word of more than 64 bytes cut
 * @property {string} said  where the word went and what became of it, in a sentence, as a screen reader hears it;
 *   for a delete or a growth, what the page says of it
 * @property {boolean} furtherDown  a new head of a word that the chain holds further down too
 * @property {string} furtherDownLine  then the sentence that says so, for the word's lines; "" when not
 * @property {boolean} grew  the load then grew the table
 * @property {number} size  the table's size after it
 * @property {number} filed  the words the table holds
 * @property {number} notFiled  the words with no bucket
 *
 * @typedef {object} Removed  What a delete did.
 * @property {string} word
 * @property {string} outcome  lowered, unlinked, absent, no-bucket; none or notOneWord for no word or several
 * @property {number} bucket
 * @property {number} compared  the keys compared
 * @property {string} line  what the page says of it
 * @property {number} filed
 * @property {number} notFiled
 *
 * @typedef {object} Grown  What a growth did, or why the table cannot grow.
 * @property {boolean} grew
 * @property {number} from
 * @property {number} to
 * @property {string} rule
 * @property {number} moved  the nodes moved
 * @property {number} left  the words with no bucket at the new size
 * @property {string} line  what the page says of it
 *
 * @typedef {object} Lookup
 * @property {string} outcome  none, notOneWord, noBucket or walked
 * @property {string} word
 * @property {number} bucket
 * @property {number} compared
 * @property {boolean} found
 * @property {string} line
 *
 * @typedef {object} Step  One step of an operation, and what it leaves drawn.
 * @property {string} sentence
 * @property {string} code  the name of the code line that takes it
 * @property {boolean} marksBucket  whether it marks a bucket
 * @property {number} bucket  the bucket it marks
 * @property {number} compared  the entry compared, from the head at 0, or -1
 * @property {boolean} matched  whether that entry is the word
 * @property {boolean} applied  whether the table is drawn as the operation left it
 * @property {boolean} linked  whether the head drawn is the new entry, just linked
 * @property {number} unlinked  the entry of the chain before that a delete unlinks, or -1
 * @property {number} lane  the lane of the bytes taken in, or -1
 * @property {number} transcriptEnd  the transcript's bytes once it is taken
 * @property {number} linesWritten  the turn's lines written once it is taken
 * @property {boolean} grown  whether the table is drawn at the size a growth gave
 * @property {number} moved  the nodes a growth has moved once it is taken
 * @property {number} moving  the move of the growth's moves it makes, or -1: none, or the rest as one step
 *
 * @typedef {object} Move  A node a growth moved.
 * @property {string} key
 * @property {number} count
 * @property {number} from
 * @property {number} to  negative when the word has no bucket at the new size
 * @property {boolean} hasBucket  whether to is a bucket
 *
 * @typedef {object} Played  An operation's steps and the states they move between.
 * @property {string} kind  filing, lookup, removal or growth
 * @property {string} word  as the page shows it
 * @property {string} sentenceBefore  what the player says before the first step; "" with no steps
 * @property {Step[]} steps
 * @property {boolean} hasBucket
 * @property {number} bucket  the word's bucket
 * @property {Entry[]} before  its chain before, head first
 * @property {Entry[]} after  and after
 * @property {number} transcriptBefore
 * @property {number} filedBefore
 * @property {number} filedAfter
 * @property {number} notFiledBefore
 * @property {number} notFiledAfter
 * @property {number} sizeBefore  the sizes a growth goes between, or the size twice
 * @property {number} sizeAfter
 * @property {Move[]} moves  a growth's, in order: before it bucket b held the moves from b, head first;
 *   after m of them, bucket b holds the first m moves to b, the last at its head
 * @property {boolean} drawnWhole  whether both tables of a growth are drawn whole, every bucket a row
 * @property {number[]} unreachableBefore  then, the buckets of each no square short of wrapping reaches
 * @property {number[]} unreachableAfter
 *
 * @typedef {object} Column
 * @property {string} header
 * @property {boolean} leftAligned
 *
 * @typedef {object} TableRow
 * @property {string[]} cells
 * @property {number} lane
 * @property {string} note
 *
 * @typedef {object} Part  A part of hashchain-explain's explanation.
 * @property {string} kind  title, prose, table, result or blank
 * @property {string} text
 * @property {number} indent
 * @property {string} tableKind  bytes, lanes or running
 * @property {Column[]} columns
 * @property {TableRow[]} rows
 *
 * @typedef {object} Verdict  A prediction judged.
 * @property {string} problem  why it could not be judged, or ""
 * @property {boolean} right
 * @property {number} bucket
 * @property {string} slip  the likely slip of a wrong one, "ambiguous" or "unexplained"
 * @property {string[]} slips
 * @property {string} sentence
 *
 * @typedef {"bucket" | "reduce"} PredictKind  What a prediction of where a word lands asks: its bucket, worked
 *   out from its bytes, or the reduction alone, its hash's value given.
 *
 * @typedef {object} Question  What a prediction is asked; "" when none is.
 * @property {string} question
 * @property {boolean} noBucketAnswers  whether "no bucket" may answer it
 *
 * @typedef {object} Slip
 * @property {string} name
 * @property {string} said
 *
 * @typedef {object} Figure  A figure of the table, as hashchain-compare --csv has it.
 * @property {string} name  its CSV column
 * @property {string} label
 * @property {string} value  in the CSV's form
 * @property {string} shown  as a person reads it
 * @property {string} random  what a uniform random hash would give
 *
 * @typedef {object} Chain
 * @property {string} length
 * @property {number} buckets
 * @property {number} expected
 *
 * @typedef {object} Figures
 * @property {Figure[]} figures
 * @property {Chain[]} chains
 *
 * @typedef {object} Link  A link to the table, or why there is none, and what the page says of it.
 * @property {string} href  "" when the link would be too long
 * @property {string} problem
 * @property {string} said  the link's text, or the refusal
 * @property {string} copied  the link's text once it is copied to the clipboard; "" with no link
 * @property {string} addressNote  what the page says beside its address, which keeps no table a link
 *   refuses; "" when there is a link
 * @property {string} fragment  the link's fragment alone, "#size=..."; "" with no link
 * @property {string} fileNote  for a page opened from a file, whose link opens on that computer alone, the
 *   sentence that says so and offers the fragment for a copy of the page elsewhere; "" otherwise
 *
 * @typedef {object} Plan  What the page's Next offers.
 * @property {boolean} shown  the table has a plan: operations to come, or done from one and still in its history
 * @property {string} label  what Next says, as "Next: file \"act\"" or "Next: grow by double"; "The plan is done"
 *   once none is to come
 * @property {number} toCome  the plan's operations still to come that do not wait yet; 0 once it is done
 *
 * @typedef {object} Carried  What a link's fragment carries.
 * @property {string} problem  the sentence that says why it carries no table, or ""
 * @property {number} size
 * @property {string} hash
 * @property {boolean} predict
 * @property {string} predictKind  "bucket" or "reduce"
 * @property {number} operations
 * @property {string} growAt  "" for none
 * @property {string} growRule
 * @property {string} fileRule  the rule each word is filed by, as FilingRule names it
 *
 * @typedef {object} Collision  A collision the dialogue writes: "word collides with head".
 * @property {string} word
 * @property {string} head
 *
 * @typedef {object} Sample  A prepared table and its lesson.
 * @property {string} name
 * @property {string} lesson  states only what its table shows
 * @property {string} fragment
 * @property {Collision[]} collisions  the collisions hashchain writes of its words, in order
 *
 * @typedef {object} GrowthRule
 * @property {string} name
 * @property {string} formula
 *
 * @typedef {object} FilingRule  How a word is filed in a chain that holds words: hashchain's, or a map's.
 * @property {string} name  as the table and a link's file-rule= name it
 * @property {string} summary  whose rule it is, in a word or two
 * @property {string} sentence  what it does, in a sentence
 * @property {string} legend  what the table's legend says of a table filed by it
 *
 * @typedef {object} Operation  An operation of the table's history, as its row names it.
 * @property {string} name  as Filed.operation and lastOperation() name it
 * @property {boolean} takesWord  its field takes a word, which it works on
 * @property {string} button  the id of the button that asks for it
 * @property {string} field  the id of the field it takes its word or its setting from
 * @property {string} result  the id of the sentence of what it did; "" for none
 * @property {boolean} queued  it joins the words waiting, as a filing does; any other waits while they are filed
 *
 * @typedef {object} Feedback  When a student is told whether an answer is right.
 * @property {string} name  each or end
 * @property {string} said  in a few words
 *
 * @typedef {object} Exercise  An exercise as the page shows it, or why a link, or the table, holds none.
 * @property {string} problem  the sentence that says why there is none, or ""
 * @property {boolean} isExercise  whether the link is an exercise's at all
 * @property {string} title
 * @property {string} identity  12 hexadecimal digits, a digest of its link
 * @property {string} fragment  its link's fragment, "#exercise=1&..."
 * @property {number} size
 * @property {string} hash
 * @property {string} feedback  each or end
 * @property {boolean} variant  each student's words are their own
 * @property {number} questions
 * @property {string} said  what it asks, and when a student is told, in a sentence or two
 * @property {string} startTable  the fragment of its table before the first task
 *
 * @typedef {object} Asked  A question of a student's exercise.
 * @property {string} kind  bucket, compared or moved
 * @property {string} word  the word it asks of
 * @property {number} index  from 0
 * @property {string} question  the sentence
 * @property {boolean} noBucketAnswers  whether "no bucket" may answer it
 * @property {string} task  what it asks of: an operation's name, or lookup
 * @property {string} before  the fragment of the table as it is asked
 * @property {string} operation  the fragment of the operation to do on that table once it is answered; "" for a
 *   lookup
 *
 * @typedef {object} GradedAnswer  An answer of a receipt, judged again.
 * @property {string} answer  as the receipt has it
 * @property {boolean} right
 * @property {string} slip  for a wrong one its slip, "ambiguous", "unexplained", "unanswered" or "unreadable"
 *
 * @typedef {object} Graded  A receipt graded.
 * @property {string} student
 * @property {string} flag  "", exercise, check or twice
 * @property {string} flagSaid  what the flag means
 * @property {string} exercise  the identity the receipt gives
 * @property {boolean} graded  whether it is of this exercise, and judged
 * @property {number} score  the right answers, recomputed
 * @property {number} questions
 * @property {number} receiptScore  the right answers as the receipt says
 * @property {GradedAnswer[]} answers
 *
 * @typedef {object} Grading  Receipts graded against an exercise.
 * @property {string} problem
 * @property {string[]} questions  each question's label, "1 bucket cat"
 * @property {Graded[]} receipts  in the order of their names
 * @property {string} csv
 * @property {string} said
 *
 * @typedef {object} Measured  hashchain-compare's outputs, or why there are none.
 * @property {string} problem
 * @property {string} report
 * @property {string} csv
 * @property {string} svg
 * @property {string} messages  a line for each file that could not be read
 * @property {number} columns  the report's width
 * @property {string} pagePicture  the picture as the page shows it, a sweep's points marked with the size
 *   and hash each stands for, in data-open-size and data-open-hash
 *
 * @typedef {object} Colliding  A word that lands in the bucket of another, and why.
 * @property {string} word
 * @property {string} cause  bytes, sum, pairs or search
 * @property {Uint8Array} bytes  the word's bytes, to file it as it is
 *
 * @typedef {object} Cause  A cause that holds for the hash.
 * @property {string} name
 * @property {string} why  the sentence that says why its words collide
 * @property {number} listed  its words listed
 *
 * @typedef {object} Collisions  The words that collide with a word; problem says why none are looked for.
 * @property {string} problem  "" when the word has a bucket
 * @property {string} word
 * @property {number} bucket  or the negative index
 * @property {string} said  where the word lands, and whether any word lands with it
 * @property {Colliding[]} words  grouped by cause
 * @property {Cause[]} causes  each that holds for the hash
 * @property {number} tried  the candidates the search tried
 * @property {string} searched  what the search tried, in a sentence
 *
 * @typedef {object} Flood  A flood as it stands.
 * @property {number} asked  the words chosen asked for
 * @property {number} found  those found
 * @property {number} tried  the made-up words the search tried
 * @property {number} size
 * @property {number} bucket
 * @property {boolean} searching  more words are wanted and the search has tries left
 * @property {number} filedChosen
 * @property {number} filedRandom
 * @property {string} chosenCost  keys compared per lookup, as the CSV's lookup_cost has it; "" before a filing
 * @property {string} randomCost
 * @property {string} chosenShown  the same for people
 * @property {string} randomShown
 * @property {string} said  what the words chosen filed are, and how many were asked for and found
 * @property {string} tableHeading  the head of the column of sides: "in a table of 1 bucket"
 * @property {string} filing  how each table files, in a sentence
 * @property {string[]} firstWords  the first words chosen filed
 *
 * @typedef {object} CostPoint  A table measured as it grows.
 * @property {string} rule  its growth rule
 * @property {number} size
 * @property {number} keys  the distinct words filed
 * @property {boolean} beforeGrowth  as the filing left it, the table growing next
 * @property {string} load
 * @property {string} hit  keys compared per lookup of a key held, as the CSV's lookup_cost has it
 * @property {string} miss  per lookup of a key not held: the mean chain length
 * @property {string} shownHit  the same for people, with a uniform hash's
 * @property {string} shownMiss
 * @property {string} uniformHit
 * @property {string} uniformMiss
 *
 * @typedef {object} CostPlot  The cost of a lookup against the load, as a picture and its points.
 * @property {string} svg  "" with no words
 * @property {string} said  what was filed and measured
 * @property {CostPoint[]} points
 */

/**
 * @typedef {Awaited<ReturnType<typeof loadHashchain>>} Hashchain  The module's interface.
 * @typedef {InstanceType<Hashchain["Table"]>} Table  A table of the dialogue, as the page has it.
 * @typedef {InstanceType<Hashchain["Comparison"]>} Comparison  hashchain-compare's run.
 * @typedef {InstanceType<Hashchain["Assignment"]>} Assignment  An exercise as one student does it.
 * @typedef {InstanceType<Hashchain["Flooding"]>} Flooding  A flood under way.
 */

const loadHashchain = (() => {
  const encoder = new TextEncoder();
  const decoder = new TextDecoder("utf-8", { ignoreBOM: true });  // a leading U+FEFF is a word's own

  // Text, or bytes as they are, as the module takes a string: its bytes.
  /** @param {string | Uint8Array} text */
  function bytesOf(text) {
    return typeof text === "string" ? encoder.encode(text) : text;
  }

  // A string of the module, a character a byte, as text: its bytes read as
  // UTF-8, each byte that is not UTF-8 read as U+FFFD.
  /** @param {string} binary @returns {string} */
  function textOf(binary) {
    if (!/[\x80-\xff]/.test(binary)) return binary;  // ASCII reads the same either way
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return decoder.decode(bytes);
  }

  // An answer of the module as plain JavaScript: each vector an array, each
  // string text, every other value as it is. Vectors are freed once read.
  /** @param {any} value @returns {any} */
  function plain(value) {
    if (typeof value === "string") return textOf(value);
    if (value === null || typeof value !== "object" || ArrayBuffer.isView(value)) return value;
    if (typeof value.size === "function" && typeof value.get === "function") {
      const items = [];
      for (let i = 0, n = value.size(); i < n; ++i) items.push(plain(value.get(i)));
      value.delete();
      return items;
    }
    /** @type {Record<string, any>} */
    const object = {};
    for (const [key, field] of Object.entries(value)) object[key] = plain(field);
    return object;
  }

  // The module's outputs of a comparison as text: the long ones, which come
  // as bytes, each decoded in one call.
  /** @param {any} measured @returns {Measured} */
  function measuredOf(measured) {
    const { report, csv, svg, pagePicture } = measured;
    return { ...plain(measured), report: decoder.decode(report), csv: decoder.decode(csv), svg: decoder.decode(svg),
             pagePicture: decoder.decode(pagePicture) };
  }

  // A string of the module, a character a byte, as its bytes.
  /** @param {string} binary @returns {Uint8Array<ArrayBuffer>} */
  function bytesOfBinary(binary) {
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The module's collisions as plain JavaScript, each word with its bytes,
  // which its text may not keep, so that it can be filed as it is.
  /** @param {any} found @returns {Collisions} */
  function collisionsOf(found) {
    /** @type {Uint8Array[]} */
    const bytes = [];
    for (let i = 0, n = found.words.size(); i < n; ++i) bytes.push(bytesOfBinary(found.words.get(i).word));
    const view = plain(found);
    view.words.forEach((/** @type {Colliding} */ word, /** @type {number} */ i) => { word.bytes = bytes[i]; });
    return view;
  }

  // A table of the dialogue, filed a word at a time as hashchain files it,
  // or by a map's rule, and deleted from and grown as the page alone does.
  class Table {
    /** @param {any} hc  the module @param {number} size @param {string} hash @param {string} rule */
    constructor(hc, size, hash, rule) {
      this.module = new hc.Table(size, hash, rule);
      this.hc = hc;
    }

    // Frees the table; nothing else may be called after.
    dispose() {
      this.module.delete();
    }

    // Whether the table could be made; if not, why, as hashchain says it.
    /** @returns {boolean} */
    allocated() { return this.module.allocated(); }
    /** @returns {string} */
    allocationProblem() { return textOf(this.module.allocationProblem()); }

    // The buckets it has now, its hash's name and its filing rule's (FilingRule);
    // what the page says of it while its fields ask for another.
    /** @returns {number} */
    size() { return this.module.size(); }
    /** @returns {string} */
    hash() { return this.module.hash(); }
    /** @returns {string} */
    fileRule() { return this.module.fileRule(); }
    /** @returns {string} */
    pendingNote() { return textOf(this.module.pendingNote()); }
    // The words the table holds, and those filed that have no bucket.
    /** @returns {number} */
    filed() { return this.module.filed(); }
    /** @returns {number} */
    notFiled() { return this.module.notFiled(); }

    // Adds the words of text, by hashchain's word rule, behind those
    // waiting; returns how many wait.
    /** @param {string | Uint8Array} text @returns {number} */
    queue(text) { return this.module.queue(bytesOf(text)); }
    // Adds the operations a link's fragment carries, byte for byte, and takes
    // the growth it goes on with; how many.
    /** @param {string} fragment @returns {number} */
    queueCarried(fragment) { return this.module.queueCarried(bytesOf(fragment)); }
    // Adds count made-up words of the seed, given as its text, the same for
    // the same seed; why not, when the text is no seed, or "". What the page
    // says of such a round.
    /** @param {string} seed @param {number} count @returns {string} */
    queuePractice(seed, count) { return textOf(this.module.queuePractice(bytesOf(seed), count)); }
    /** @param {string} seed @param {number} count @returns {string} */
    practiceNote(seed, count) { return textOf(this.module.practiceNote(bytesOf(seed), count)); }
    // The next word waiting to be filed, as text, or "".
    /** @returns {string} */
    nextWaiting() { return textOf(this.module.nextWaiting()); }
    /** @returns {number} */
    waiting() { return this.module.waiting(); }
    dropQueue() { this.module.dropQueue(); }
    // What Next offers; and Next itself: the plan's next operation queued
    // behind those waiting, done by fileNext as a word typed is, a delete or
    // a growth as the plan has it; false when none is to come.
    /** @returns {Plan} */
    plan() { return plain(this.module.plan()); }
    /** @returns {boolean} */
    queueNext() { return this.module.queueNext(); }
    // A link to base carrying a plan from an empty table as this one was
    // made: the operations typed as items ("cat act delete:cat grow:double"),
    // or with none typed, this table's history and its plan to come; asked
    // of the kind given.
    /** @param {string} base @param {boolean} predict @param {string} typed @param {PredictKind} [kind] @returns {Link} */
    planLink(base, predict, typed, kind = "bucket") {
      return plain(this.module.planLink(bytesOf(base), predict, bytesOf(typed), kind));
    }
    // Does the next operation waiting; null when none waits. When memory
    // runs out, outcome is outOfMemory, lines the line that says so and said
    // the page's sentence, the operations waiting then dropped.
    /** @returns {Filed | null} */
    fileNext() {
      const filed = plain(this.module.fileNext());
      return filed.operation === "" ? null : filed;
    }
    /** @param {string | Uint8Array} word @returns {Filed} */
    file(word) { return plain(this.module.file(bytesOf(word))); }
    // The last filing, or null when the last operation is none.
    /** @returns {Filed | null} */
    last() {
      const filed = plain(this.module.last());
      return filed.operation === "" ? null : filed;
    }
    // The last operation's name (Operation), or "" before the first.
    /** @returns {string} */
    lastOperation() { return this.module.lastOperation(); }
    // What the page says of the last operation when it is a delete or a
    // growth, which the dialogue has no lines for; "" for any other.
    /** @returns {string} */
    lastSaid() { return textOf(this.module.lastSaid()); }
    // What a screen reader is told once count words are filed at once: where
    // the last went, and for more than one, how many; "" when none is.
    /** @param {number} count @returns {string} */
    filingsSaid(count) { return textOf(this.module.filingsSaid(count)); }

    // Deletes one count of the one word of text.
    /** @param {string} text @returns {Removed} */
    remove(text) { return plain(this.module.remove(bytesOf(text))); }
    // Grows the table once by its rule, whatever its load.
    /** @returns {Grown} */
    grow() { return plain(this.module.grow()); }
    // From now on, grows at the load factor typed ("" never) by the rule of
    // that name; why not, or "".
    /** @param {string} at @param {string} rule @returns {string} */
    growAs(at, rule) { return textOf(this.module.growAs(bytesOf(at), bytesOf(rule))); }
    /** @returns {string} */
    growAt() { return this.module.growAt(); }
    /** @returns {string} */
    growthRule() { return this.module.growthRule(); }
    // Takes the last operation back, as though it had never been asked for;
    // false when there is none. What a screen reader is told once it is,
    // asked before: "" when there is none.
    /** @returns {boolean} */
    undo() { return this.module.undo(); }
    /** @returns {string} */
    undoSaid() { return this.module.undoSaid(); }

    /** @param {number} b @returns {Bucket} */
    bucket(b) { return plain(this.module.bucket(b)); }
    /** @param {number[]} list @returns {Bucket[]} */
    buckets(list) {
      const which = new this.hc.IntList();
      for (const b of list) which.push_back(b);
      const buckets = plain(this.module.buckets(which));
      which.delete();
      return buckets;
    }
    // Whether every bucket is a row; the rows, in order.
    /** @returns {boolean} */
    drawnFully() { return this.module.drawnFully(); }
    /** @returns {Row[]} */
    drawing() { return plain(this.module.drawing()); }

    // Looks up the one word of text.
    /** @param {string} text @returns {Lookup} */
    find(text) { return plain(this.module.find(bytesOf(text))); }

    // The words that collide with the one word of text at the table's size
    // under its hash, the search trying made-up words; and the cost of a
    // lookup against the load, as the words filed into it are filed into
    // tables that grow from 7 buckets by each rule.
    /** @param {string | Uint8Array} text @returns {Collisions} */
    collisions(text) { return collisionsOf(this.module.collisions(bytesOf(text))); }
    /** @returns {CostPlot} */
    costPlot() { return plain(this.module.costPlot()); }

    // The question a prediction is asked before the next word waiting
    // lands, before a lookup or a delete of text, and before a growth;
    // where a word lands, of the kind given.
    /** @param {PredictKind} [kind] @returns {Question} */
    questionForNext(kind = "bucket") { return plain(this.module.questionForNext(kind)); }
    /** @param {string} text @returns {Question} */
    questionForLookup(text) { return plain(this.module.questionForLookup(bytesOf(text))); }
    /** @param {string} text @returns {Question} */
    questionForDelete(text) { return plain(this.module.questionForDelete(bytesOf(text))); }
    /** @param {PredictKind} [kind] @returns {Question} */
    questionForGrowth(kind = "bucket") { return plain(this.module.questionForGrowth(kind)); }
    // Judges a prediction, as typed, of what the question asked.
    /** @param {string} typed @param {PredictKind} [kind] @returns {Verdict} */
    judgeNext(typed, kind = "bucket") { return plain(this.module.judgeNext(bytesOf(typed), kind)); }
    /** @param {string} text @param {string} typed @returns {Verdict} */
    judgeLookup(text, typed) { return plain(this.module.judgeLookup(bytesOf(text), bytesOf(typed))); }
    /** @param {string} text @param {string} typed @returns {Verdict} */
    judgeDelete(text, typed) { return plain(this.module.judgeDelete(bytesOf(text), bytesOf(typed))); }
    /** @param {string} typed @param {PredictKind} [kind] @returns {Verdict} */
    judgeGrowth(typed, kind = "bucket") { return plain(this.module.judgeGrowth(bytesOf(typed), kind)); }

    // Keeps a lookup of the one word of text the student made, for an
    // exercise made from the table; and that exercise, titled title, each
    // student's words their own when variant, told whether an answer is
    // right as feedback names it, of the seed, a whole number as text,
    // where a word lands asked of the kind of that name; or the problem that
    // there is none.
    /** @param {string} text */
    lookedUp(text) { this.module.lookedUp(bytesOf(text)); }
    /**
     * @param {string} title @param {boolean} variant @param {string} feedback @param {string} seed
     * @param {string} kind
     * @returns {Exercise}
     */
    makeExercise(title, variant, feedback, seed, kind) {
      return plain(this.module.makeExercise(bytesOf(title), variant, bytesOf(feedback), bytesOf(seed), kind));
    }

    // The table's own figures against chance, as hashchain-compare --csv -n
    // SIZE measures the words it holds.
    /** @returns {Figures} */
    figures() { return plain(this.module.figures()); }
    // The same of the table the drawing shows at step at of the last
    // operation's steps, -1 before the first.
    /** @param {number} at @returns {Figures} */
    figuresAtStep(at) { return plain(this.module.figuresAtStep(at)); }
    // A link to base, the page's address, carrying the table, whether the
    // page asks before each word, and the kind of question it asks.
    /** @param {string} base @param {boolean} predict @param {PredictKind} [kind] @returns {Link} */
    link(base, predict, kind = "bucket") { return plain(this.module.link(bytesOf(base), predict, kind)); }

    // The steps of the last operation, or of a lookup of text.
    /** @returns {Played} */
    stepsOfLast() { return plain(this.module.stepsOfLast()); }
    /** @param {string} text @returns {Played} */
    stepsOfLookup(text) { return plain(this.module.stepsOfLookup(bytesOf(text))); }

    // The last word a filing, a find or a delete worked on, explained as
    // hashchain-explain explains it at size buckets, the table's or the one
    // a growth's step draws; or, beforeLast, the word before it, for that
    // operation's steps before their end; [] when there is none. And the
    // command that writes it.
    /** @returns {Part[]} */
    explanation(beforeLast = false, size = this.size()) { return plain(this.module.explanation(beforeLast, size)); }
    /** @returns {string} */
    explainCommand(size = this.size()) { return textOf(this.module.explainCommand(size)); }
    // hashchain-explain's line on the buckets the hash can reach in a table
    // of size buckets, or "".
    /** @param {number} size @returns {string} */
    reachLine(size) { return textOf(this.module.reachLine(size)); }

    // The transcript: whether it is kept, its size kept or not, whether the
    // history holds filings alone, what its panel says when it is shown up
    // to upTo bytes, room of them at most, and its bytes from from to to, a
    // copy; the whole of it by default.
    /** @returns {boolean} */
    transcriptKept() { return this.module.transcriptKept(); }
    /** @returns {number} */
    transcriptBytes() { return this.module.transcriptBytes(); }
    /** @returns {boolean} */
    dialogueAlone() { return this.module.dialogueAlone(); }
    /** @param {number} upTo @param {number} room @returns {string} */
    transcriptNote(upTo, room) { return textOf(this.module.transcriptNote(upTo, room)); }
    /** @param {number} [from] @param {number} [to] @returns {Uint8Array<ArrayBuffer>} */
    transcript(from = 0, to = Infinity) {
      /** @type {Uint8Array[]} */
      const chunks = this.module.transcript();  // views of the module's memory, read before any other call
      const size = chunks.reduce((sum, chunk) => sum + chunk.length, 0);
      const [start, end] = [Math.min(from, size), Math.min(to, size)];
      const bytes = new Uint8Array(Math.max(0, end - start));
      let at = 0;
      for (const chunk of chunks) {
        const [first, last] = [Math.max(start - at, 0), Math.min(end - at, chunk.length)];
        if (first < last) bytes.set(chunk.subarray(first, last), at + first - start);
        at += chunk.length;
      }
      return bytes;
    }
    // What hashchain reads to write the transcript kept, as bytes, and the
    // command that has it read them from inputFile.
    /** @returns {Uint8Array<ArrayBuffer>} */
    input() { return this.module.input(); }
    /** @param {string} inputFile @returns {string} */
    commandLine(inputFile) { return textOf(this.module.commandLine(inputFile)); }
    // "hashchain", with --hash= when the table's hash is not the default.
    /** @returns {string} */
    program() { return this.module.program(); }
  }

  // An exercise of a link's fragment as the student of a name does it:
  // their questions, each answer judged and kept, and the receipt.
  class Assignment {
    /** @param {any} hc  the module @param {string} fragment @param {string} student */
    constructor(hc, fragment, student) {
      this.module = new hc.Assignment(bytesOf(fragment), bytesOf(student));
    }

    dispose() {
      this.module.delete();
    }

    // Why the link or the name will not do, or ""; the name as the receipt
    // has it.
    /** @returns {string} */
    problem() { return textOf(this.module.problem()); }
    /** @returns {string} */
    student() { return textOf(this.module.student()); }
    /** @returns {number} */
    questions() { return this.module.questions(); }
    /** @param {number} index @returns {Asked} */
    question(index) { return plain(this.module.question(index)); }
    // Judges and keeps the answer typed to the next question unanswered; a
    // verdict whose problem says why, when it is no answer.
    /** @param {string} typed @returns {Verdict} */
    answer(typed) { return plain(this.module.answer(bytesOf(typed))); }
    /** @returns {number} */
    answered() { return this.module.answered(); }
    /** @returns {number} */
    right() { return this.module.right(); }
    /** @returns {string} */
    scoreSaid() { return this.module.scoreSaid(); }
    /** @returns {Verdict[]} */
    verdicts() { return plain(this.module.verdicts()); }
    // The fragment of the table once every task is done, and the receipt
    // once every question is answered ("" before).
    /** @returns {string} */
    finishedTable() { return textOf(this.module.finishedTable()); }
    /** @returns {string} */
    receipt() { return textOf(this.module.receipt()); }
  }

  // hashchain-compare's run over words read from files and text.
  class Comparison {
    /** @param {any} hc  the module */
    constructor(hc) {
      this.module = new hc.Comparison();
    }

    dispose() {
      this.module.delete();
    }

    // Reads a file through read(view), which fills the Uint8Array view with
    // the file's next bytes and returns their count, 0 at its end, or, when
    // it cannot be read, the name of the DOMException that says why
    // ("NotFoundError", "NotReadableError", ...); false when it could not
    // be read, its line then among the messages.
    /** @param {string} name @param {(view: Uint8Array) => number | string} read @returns {boolean} */
    readFile(name, read) { return this.module.readFile(bytesOf(name), read); }
    /** @param {string} text */
    readText(text) { this.module.readText(bytesOf(text)); }
    /** @returns {number} */
    words() { return this.module.words(); }
    /** @returns {number} */
    keys() { return this.module.keys(); }
    // The first most keys, in the order they first came, a line each, as bytes.
    /** @param {number} most @returns {Uint8Array<ArrayBuffer>} */
    firstKeys(most) { return this.module.firstKeys(most); }

    // The outputs for the sizes (a -n list) and hashes (a --hash list) at a
    // report width of width columns, taken as hashchain-compare takes
    // COLUMNS; progress(done, total), when given, is told as sizes are
    // measured.
    /**
     * @param {string} sizes @param {string} hashes @param {number} width
     * @param {(done: number, total: number) => void} [progress]
     * @returns {Measured}
     */
    measure(sizes, hashes, width, progress) {
      return measuredOf(this.module.measure(bytesOf(sizes), bytesOf(hashes), width, progress ?? null));
    }

    // The same run, a sweep shared out among workers, each with a module of
    // its own: shareOut readies it for up to most workers and says how many
    // shares it is worth, 0 when it is no sweep (measure it then); each
    // other worker is given the values and its share, share(k) for k from 1,
    // and measures it with measureShare; this one measures its own, takes
    // back the others' spreads, and puts the outputs together, byte for byte
    // measure's. Progress here is of the sizes this module measured and of
    // all of the run's.
    /** @param {string} sizes @param {string} hashes @param {number} most @returns {number} */
    shareOut(sizes, hashes, most) { return this.module.shareOut(bytesOf(sizes), bytesOf(hashes), most); }
    /** @returns {Uint8Array<ArrayBuffer>} a copy, to post */
    sharedValues() { return this.module.sharedValues(); }
    /** @param {number} k @returns {Uint8Array<ArrayBuffer>} a copy, to post */
    share(k) { return this.module.share(k); }
    /** @param {(done: number, total: number) => void} [progress] */
    measureOwnShare(progress) { this.module.measureOwnShare(progress ?? null); }
    // False when the spreads are not whole, or of another run.
    /** @param {Uint8Array} spreads @returns {boolean} */
    takeShare(spreads) { return this.module.takeShare(spreads); }
    // Measures what no share brought back, then writes the outputs.
    /**
     * @param {number} width @param {(done: number, total: number) => void} [progress]
     * @returns {Measured}
     */
    putTogether(width, progress) { return measuredOf(this.module.putTogether(width, progress ?? null)); }

    // The same as Table's collisions and costPlot, on the words read, under
    // the hash of that name at size.
    /** @param {string | Uint8Array} text @param {string} hash @param {number} size @returns {Collisions} */
    collisions(text, hash, size) { return collisionsOf(this.module.collisions(bytesOf(text), hash, size)); }
    /** @param {string} hash @returns {CostPlot} */
    costPlot(hash) { return plain(this.module.costPlot(hash)); }
  }

  // A flood: count words chosen to share one bucket under the hash of that
  // name at size, found a slice of tries at a time, then each side filed
  // into a table of its own, the chosen and as many made-up words at
  // random, a slice at a time, by a map's rule, for the page to time.
  class Flooding {
    /** @param {any} hc  the module @param {string} hash @param {number} size @param {number} count */
    constructor(hc, hash, size, count) {
      this.module = new hc.Flooding(hash, size, count);
    }

    dispose() {
      this.module.delete();
    }

    // Tries up to tries more made-up words; whether more are wanted and
    // may be tried.
    /** @param {number} tries @returns {boolean} */
    search(tries) { return this.module.search(tries); }
    // The words chosen found so far.
    /** @returns {number} */
    found() { return this.module.found(); }
    // Files up to count more words of side, "chosen" or "random"; how many
    // of it are filed in all.
    /** @param {"chosen" | "random"} side @param {number} count @returns {number} */
    file(side, count) { return this.module.file(side, count); }
    // The flood as it stands, its words filed measured, which takes a pass over them.
    /** @returns {Flood} */
    state() { return plain(this.module.view()); }
    // The words of side filed, a line each, as bytes: a word list for the programs.
    /** @param {"chosen" | "random"} side @returns {Uint8Array<ArrayBuffer>} */
    words(side) { return bytesOfBinary(this.module.words(side)); }
  }

  // Makes the module from its WebAssembly, given as bytes, with the factory
  // its script defines; resolves to the interface.
  /**
   * @param {(options: {wasmBinary: Uint8Array}) => Promise<any>} createHashchain
   * @param {Uint8Array} wasmBinary
   */
  async function load(createHashchain, wasmBinary) {
    const hc = await createHashchain({ wasmBinary });
    return {
      /** @type {Hash[]} the hashes, in the programs' order */
      hashes: plain(hc.hashes()),
      // Why the text of a size field is no table size, or "".
      /** @type {(text: string) => string} */
      sizeProblem: (text) => textOf(hc.sizeProblem(bytesOf(text))),
      // What a seed is, when the text of a seed field is none, or "".
      /** @type {(text: string) => string} */
      seedProblem: (text) => textOf(hc.seedProblem(bytesOf(text))),
      // Why a -n list is bad, as hashchain-compare says it, or "".
      /** @type {(list: string) => string} */
      sizesProblem: (list) => textOf(hc.Comparison.sizesProblem(bytesOf(list))),
      // What a link's fragment carries.
      /** @type {(fragment: string) => Carried} */
      carried: (fragment) => plain(hc.carried(bytesOf(fragment))),
      // What the page's count of words filed adds for those of them with no
      // bucket: ", and 1 word with no bucket, not filed"; "" for none.
      /** @type {(notFiled: number) => string} */
      notFiledClause: (notFiled) => hc.notFiledClause(notFiled),
      // What a screen reader hears of a bucket's row drawn with that many
      // entries: "Bucket 3, 2 entries"; and the text of a gap's row, the
      // empty buckets from first to last.
      /** @type {(bucket: number, reachable: boolean, entries: number) => string} */
      bucketSaid: (bucket, reachable, entries) => hc.bucketSaid(bucket, reachable, entries),
      /** @type {(first: number, last: number) => string} */
      gapSaid: (first, last) => hc.gapSaid(first, last),
      // What stands for the entries of a long chain past those drawn: "and 2,715 more".
      /** @type {(entries: number) => string} */
      entriesBeyondSaid: (entries) => hc.entriesBeyondSaid(entries),
      /** @type {Sample[]} the prepared tables */
      samples: plain(hc.samples()),
      /** @type {Slip[]} the slips a wrong prediction may come from */
      slips: plain(hc.slips()),
      /** @type {GrowthRule[]} how a table may grow */
      growthRules: plain(hc.growthRules()),
      /** @type {FilingRule[]} how a table may file a word, hashchain's first */
      filingRules: plain(hc.filingRules()),
      /** @type {Operation[]} the operations of a table's history, each its row */
      operations: plain(hc.operations()),
      // A share of another module's sweep (Comparison.shareOut), given its
      // values and its share, measured: its spreads, or null when it could
      // not be (memory ran out). Progress is of the share's sizes.
      /**
       * @type {(values: Uint8Array, share: Uint8Array, progress?: (done: number, total: number) => void)
       *   => Uint8Array<ArrayBuffer> | null}
       */
      measureShare: (values, share, progress) => hc.measureShare(values, share, progress ?? null),

      /** @type {Feedback[]} when a student may be told whether an answer is right */
      feedbacks: plain(hc.feedbacks()),
      // The exercise a link's fragment carries, or why it carries none.
      /** @type {(fragment: string) => Exercise} */
      exercise: (fragment) => plain(hc.exercise(bytesOf(fragment))),
      // For a page of that address opened from a file, that a link of it
      // opens on this computer only, and a copy elsewhere takes its
      // fragment; "" for any other.
      /** @type {(base: string) => string} */
      fileNote: (base) => textOf(hc.fileNote(bytesOf(base))),
      // Why a name will not do for a receipt, or "".
      /** @type {(name: string) => string} */
      nameProblem: (name) => textOf(hc.nameProblem(bytesOf(name))),
      // The receipts in pasted text graded against the exercise of a fragment.
      /** @type {(fragment: string, pasted: string) => Grading} */
      grade: (fragment, pasted) => plain(hc.grade(bytesOf(fragment), bytesOf(pasted))),
      // The bytes of the module's memory, which only grows: what it took at most.
      /** @type {() => number} */
      memoryBytes: () => hc.HEAPU8.length,
      // The bytes of it the tables and comparisons alive hold now; memory
      // freed is kept for the next to reuse, as the memory cannot shrink.
      /** @type {() => number} */
      memoryInUse: () => hc.memoryInUse(),
      Table: class extends Table {
        /** @param {number} size @param {string} hash @param {string} [rule]  hashchain's, "head", by default */
        constructor(size, hash, rule = "head") { super(hc, size, hash, rule); }
      },
      Comparison: class extends Comparison {
        constructor() { super(hc); }
      },
      Assignment: class extends Assignment {
        /** @param {string} fragment @param {string} student */
        constructor(fragment, student) { super(hc, fragment, student); }
      },
      Flooding: class extends Flooding {
        /** @param {string} hash @param {number} size @param {number} count */
        constructor(hash, size, count) { super(hc, hash, size, count); }
      },
    };
  }

  return load;
})();

// Under Node, the interface is this file's export.
if (typeof module === "object") Object.assign(module.exports, { loadHashchain });
