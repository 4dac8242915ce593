#pragma once
// A self-signed TLS certificate for 127.0.0.1 and localhost, made when the object is made
// (an EC P-256 key, valid from an hour ago for a day). Its PEM file is what a client adds
// to its trusted CAs; the file goes with the object.

#include <filesystem>
#include <string>

namespace testing_support {

class TestCertificate {
 public:
  TestCertificate();
  ~TestCertificate();
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  const std::string& CertificatePem() const { return certificatePem_; }
  const std::string& KeyPem() const { return keyPem_; }
  // The certificate as a PEM file.
  const std::filesystem::path& CaFile() const { return caFile_; }

 private:
  std::string certificatePem_, keyPem_;
  std::filesystem::path caFile_;
};

}  // namespace testing_support
