/*
 * Holds the steps that the lcd and segments commands share: collecting the messages to convert,
 * checking the prefix, and composing the command line that a header quotes. Messages pass through
 * one result that carries either the full list or the first error met. Callers test the error
 * first, since messages read before a failure may still be in the list.
 */
#include "core/Commands.h"

#include "core/Files.h"
#include "core/MessagesFile.h"

namespace displaycodes {

MessagesInput ReadMessages(const CommandOptions& options, const InputReader& readInput) {
    MessagesInput result;
    if (options.input.empty() && options.texts.empty()) {
        result.error = "nothing to convert: give a TEXT or -i FILE";
        return result;
    }
    InputEncoding encoding = InputEncoding::Utf8;
    // The names are matched exactly, case included: "cp1251" is taken, "CP1251" is an error.
    if (options.inputEncoding == "windows-1251" || options.inputEncoding == "cp1251") {
        encoding = InputEncoding::Windows1251;
    } else if (options.inputEncoding != "utf-8" && options.inputEncoding != "UTF-8") {
        result.error =
            "invalid input encoding '" + options.inputEncoding + "' (choose utf-8 or windows-1251)";
        return result;
    }
    if (!options.input.empty()) {
        std::string error;
        const bool standardInput = options.input == "-";
        const std::string source = standardInput ? "<stdin>" : options.input;
        const std::optional<std::string> bytes =
            standardInput ? readInput(error) : ReadWholeFile(options.input, kInputLimit, error);
        if (!bytes) {
            result.error = "cannot read '" + source + "': " + error;
            return result;
        }
        // The name "<stdin>" or the path goes along so that errors can say where a bad message
        // stands.
        MessagesResult file = ParseMessagesFile(*bytes, source, encoding);
        if (file.error) {
            result.error = DiagnosticText(*file.error, "");
            return result;
        }
        result.messages = std::move(file.messages);
    }
    for (std::size_t i = 0; i < options.texts.size(); ++i) {
        // Arguments are numbered from 1. Without an error the result must hold a message, as
        // front() below relies on it.
        MessagesResult argument = ArgumentMessage(options.texts[i], i + 1, encoding);
        if (argument.error) {
            result.error = DiagnosticText(*argument.error, "");
            return result;
        }
        result.messages.push_back(std::move(argument.messages.front()));
    }
    return result;
}

std::optional<std::string> PrefixError(const std::string& prefix) {
    // The result is the error, so nullopt means the prefix is usable; an empty one adds nothing to
    // the names.
    if (prefix.empty() || IsCIdentifier(prefix)) {
        return std::nullopt;
    }
    return "invalid prefix '" + prefix + "': it must start a C identifier";
}

std::string CommandLineText(std::string_view command, const std::vector<std::string>& options) {
    std::string text = std::string(kProgramName) + " " + std::string(command);
    for (const std::string& option : options) {
        text += " " + option;
    }
    return text;
}

} // namespace displaycodes
