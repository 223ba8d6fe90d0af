;;; Emacs in batch mode with zorvik-check as its ispell program (ZORVIK_CHECK).
(require 'ispell)
(require 'flyspell)

(defun zorvik-fail (format-string &rest args)
  (princ (concat "FAIL: " (apply #'format format-string args) "\n") #'external-debugging-output)
  (kill-emacs 1))

(setq ispell-program-name (getenv "ZORVIK_CHECK"))
(setq ispell-local-dictionary-alist
      '(("polski" "[[:alpha:]]" "[^[:alpha:]]" "" nil ("-d" "pl_PL") nil utf-8)
        ("english" "[[:alpha:]]" "[^[:alpha:]]" "[']" nil ("-d" "en_US") nil utf-8)))
(setq ispell-dictionary "polski")
(setq ispell-silently-savep t)

(defun zorvik-word (word)
  "The answer for WORD: t when correct, else (WORD OFFSET MISSES GUESSES)."
  (ispell-accept-buffer-local-defs)
  (ispell--run-on-word word))

(with-temp-buffer
  ;; The version line of -vv makes Emacs take the program for an ispell recent enough.
  (let ((version (ispell-check-version t)))
    (unless (string-match-p "Ispell Version 3\\.2\\.06 (but really Zorvik" version)
      (zorvik-fail "version line %S" version)))
  ;; A misspelt Polish word and its suggestions; a correct one.
  (let ((answer (zorvik-word "kotx")))
    (unless (and (consp answer) (equal (car answer) "kotx") (member "kot" (nth 2 answer)))
      (zorvik-fail "kotx: %S" answer)))
  (let ((answer (zorvik-word "gęślą")))
    (unless (eq answer t) (zorvik-fail "gęślą: %S" answer)))
  ;; Inserted into the personal dictionary as ispell-word's "i" does, then saved.
  (ispell-send-string "*kotx\n")
  (setq ispell-pdict-modified-p '(t))
  (ispell-pdict-save t t)
  (let ((answer (zorvik-word "kotx")))
    (unless (eq answer t) (zorvik-fail "kotx after insertion: %S" answer)))
  ;; A new process still knows it: it is in the user dictionary.
  (ispell-kill-ispell t)
  (let ((answer (zorvik-word "kotx")))
    (unless (eq answer t) (zorvik-fail "kotx in a new process: %S" answer)))
  ;; flyspell over a buffer: only the wrong word is marked.
  (insert "Zażółć gęślą jaźń, kotx i psax.\n")
  (flyspell-mode 1)
  (flyspell-buffer)
  (let ((marked (mapcar (lambda (o) (buffer-substring (overlay-start o) (overlay-end o)))
                        (seq-filter #'flyspell-overlay-p (overlays-in (point-min) (point-max))))))
    (unless (equal marked '("psax")) (zorvik-fail "flyspell marked %S" marked)))
  ;; The English entry.
  (ispell-change-dictionary "english")
  (let ((answer (zorvik-word "recieve")))
    (unless (and (consp answer) (member "receive" (nth 2 answer)))
      (zorvik-fail "recieve: %S" answer)))
  (ispell-kill-ispell t))
(princ "ok\n")
