/*
 * Maps Hunspell dictionary names to language identifiers through a fixed table and scans folders
 * for usable .dic/.aff pairs. Names are compared only after normalization, which lowers the case
 * and turns hyphens into underscores. findDictionaries works in three passes. First it collects
 * every .dic of each distinct folder, together with any problem. Next, for each table entry, it
 * picks the first usable file, ranking by folder order and then by name order. Last, it writes a
 * note for every file not picked, giving the reason.
 */
#include "dictionaries.h"

#include "engine/langs.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace zorvik::proofing {

namespace {

// For example, "DE-de" and "de_DE" both become "de_de".
QString normalized(const QString &name)
{
    QString n = name.toLower();
    n.replace(u'-', u'_');
    return n;
}

// One .dic found on disk. target is set only for a symbolic link, and problem holds why the file
// cannot be used.
struct Candidate
{
    QString name;
    QString path;
    QString target;
    QString problem; // empty when usable
};

} // namespace

// Entries 3082 and 1034 list the same names. languageForDictionaryName returns 3082 for "es_ES"
// because that entry comes first, while findDictionaries can pick the same file for both.
const QList<TDictionaryNames> &dictionaryNameTable()
{
    // A language takes its regional dictionary; the primary region of a language also
    // takes a dictionary named by the language alone ("pl", "fr").
    static const QList<TDictionaryNames> table = {
        {1078, {"af_ZA", "af"}},
        {1052, {"sq_AL", "sq"}},
        {3081, {"en_AU"}},
        {4105, {"en_CA"}},
        {5129, {"en_NZ"}},
        {7177, {"en_ZA"}},
        {1033, {"en_US", "en"}},
        {2057, {"en_GB"}},
        {1025, {"ar_SA", "ar"}},
        {1069, {"eu_ES", "eu"}},
        {1059, {"be_BY", "be"}},
        {1026, {"bg_BG", "bg"}},
        {2052, {"zh_CN"}},
        {1028, {"zh_TW"}},
        {1050, {"hr_HR", "hr"}},
        {1029, {"cs_CZ", "cs"}},
        {1030, {"da_DK", "da"}},
        {1061, {"et_EE", "et"}},
        {1035, {"fi_FI", "fi"}},
        {2060, {"fr_BE"}},
        {3084, {"fr_CA"}},
        {1036, {"fr_FR", "fr"}},
        {4108, {"fr_CH"}},
        {1032, {"el_GR", "el"}},
        {1037, {"he_IL", "he"}},
        {2058, {"es_MX"}},
        {3082, {"es_ES", "es"}},
        {1034, {"es_ES", "es"}},
        {2067, {"nl_BE"}},
        {1043, {"nl_NL", "nl"}},
        {1057, {"id_ID", "id"}},
        {1039, {"is_IS", "is"}},
        {1041, {"ja_JP", "ja"}},
        {1027, {"ca_ES", "ca"}},
        {1042, {"ko_KR", "ko"}},
        {1063, {"lt_LT", "lt"}},
        {1062, {"lv_LV", "lv"}},
        {1031, {"de_DE", "de_DE_frami", "de"}},
        {2055, {"de_CH", "de_CH_frami"}},
        {1044, {"nb_NO", "nb", "no_NO", "no"}},
        {2068, {"nn_NO", "nn"}},
        {1065, {"fa_IR", "fa"}},
        {1045, {"pl_PL", "pl"}},
        {1046, {"pt_BR"}},
        {2070, {"pt_PT", "pt"}},
        {1049, {"ru_RU", "ru"}},
        {1048, {"ro_RO", "ro"}},
        {3098, {"sr_Cyrl_RS", "sr_RS", "sr_Cyrl_CS", "sr_CS", "sr"}},
        {1051, {"sk_SK", "sk"}},
        {1060, {"sl_SI", "sl"}},
        {1053, {"sv_SE", "sv"}},
        {1054, {"th_TH", "th"}},
        {1055, {"tr_TR", "tr"}},
        {1058, {"uk_UA", "uk"}},
        {1038, {"hu_HU", "hu"}},
        {1040, {"it_IT", "it"}},
        {2064, {"it_CH"}},
    };
    return table;
}

// A linear search, in which the first table entry with a matching name wins.
TLanguage languageForDictionaryName(const QString &name)
{
    const QString n = normalized(name);
    for (const auto &entry : dictionaryNameTable()) {
        for (const auto &candidate : entry.names) {
            if (normalized(candidate) == n)
                return entry.language;
        }
    }
    // 0 stands for "no language"; the notes below test for it.
    return 0;
}

TDictionaryScan findDictionaries(const QStringList &folders)
{
    TDictionaryScan scan;

    // Per folder (each real folder once): the .dic files by normalized name.
    QList<QHash<QString, Candidate>> perFolder;
    QList<Candidate> all;
    QSet<QString> seenFolders;
    for (const auto &folder : folders) {
        // canonicalFilePath resolves links and "..", and is empty for a folder that does not
        // exist. Missing folders are therefore skipped, and two paths to one folder are scanned
        // once, at the first one's place.
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (real.isEmpty() || seenFolders.contains(real))
            continue;
        seenFolders.insert(real);
        QHash<QString, Candidate> found;
        const QDir dir(real);
        // QDir::System lists dangling links too, so they can be reported.
        const auto entries =
            dir.entryInfoList({QStringLiteral("*.dic")}, QDir::Files | QDir::System, QDir::Name);
        for (const QFileInfo &entry : entries) {
            Candidate c;
            // completeBaseName drops only the last suffix, so "de_DE_frami.dic" gives
            // "de_DE_frami".
            c.name = entry.completeBaseName();
            // The file name is kept as found, so a link keeps its own name, and target records
            // where it leads.
            c.path = real + u'/' + entry.fileName();
            if (entry.isSymLink())
                c.target = entry.canonicalFilePath();
            const QFileInfo aff(real + u'/' + c.name + QStringLiteral(".aff"));
            // exists() follows a link, so it is false for a dangling one. The .aff is looked for
            // beside the .dic under the same name, not beside a link's target.
            if (!entry.exists())
                c.problem = QStringLiteral("a link to a missing file");
            else if (!aff.exists() || aff.isDir())
                c.problem = QStringLiteral("no %1.aff beside it").arg(c.name);
            // Two files whose names differ only in case or in hyphen versus underscore share one
            // key. The later one in name order replaces the earlier in the hash, but both stay in
            // `all` and so get notes.
            found.insert(normalized(c.name), c);
            all.append(c);
        }
        perFolder.append(found);
    }

    // The paths of the files picked; every other file in `all` gets a note.
    QSet<QString> used;
    for (const auto &entry : dictionaryNameTable()) {
        bool done = false;
        // Folder order outranks name order. For example, if the first folder has pl.dic and the
        // second has pl_PL.dic, language 1045 takes pl.dic from the first folder.
        for (const auto &found : std::as_const(perFolder)) {
            for (const auto &name : entry.names) {
                const auto it = found.constFind(normalized(name));
                // A file with a problem is passed over, so a later name or folder can still serve
                // the language.
                if (it == found.cend() || !it->problem.isEmpty())
                    continue;
                scan.chosen.append({entry.language, it->name, it->path, it->target});
                used.insert(it->path);
                done = true;
                break;
            }
            if (done)
                break;
        }
    }

    // Notes follow the scan order: by folder, then by name.
    for (const auto &c : std::as_const(all)) {
        if (used.contains(c.path))
            continue;
        QString note;
        if (!c.problem.isEmpty())
            note = QStringLiteral("skipped %1: %2").arg(c.path, c.problem);
        else if (languageForDictionaryName(c.name) == 0)
            note = QStringLiteral("skipped %1: no language identifier for the name %2")
                       .arg(c.path, c.name);
        else
            note = QStringLiteral("skipped %1: its language already has a dictionary").arg(c.path);
        // The link target is added only to notes of files without a problem.
        if (!c.target.isEmpty() && c.problem.isEmpty())
            note += QStringLiteral(" (a link to %1)").arg(c.target);
        scan.notes.append(note);
    }
    return scan;
}

} // namespace zorvik::proofing
